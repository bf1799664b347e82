#pragma once
// One visitor of a variant made of a lambda for each of its alternatives.

namespace hexhive::results {

template <typename... Ts> struct Overloaded : Ts... { using Ts::operator()...; };

} // namespace hexhive::results
