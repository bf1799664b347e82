#pragma once
// The left mouse button as the device has it now, not as the last event said:
// a drag must end even when the release happens outside our window.

namespace hexhive {

[[nodiscard]] bool IsLeftButtonDown();

} // namespace hexhive
