#pragma once
// The stretches of time a table can be narrowed to, counted in UTC.

#include <cstdint>
#include <optional>
#include <string_view>

namespace hexhive::results {

enum class Period {
    AllTime,
    Today,    // since midnight
    ThisWeek, // since Monday's midnight
    ThisMonth // since the first's midnight
};

inline constexpr Period kPeriods[] = {Period::AllTime, Period::Today, Period::ThisWeek,
                                      Period::ThisMonth};

// "all", "today", "week", "month": the value in an address.
[[nodiscard]] std::string_view PeriodKey(Period period);
// "All time", "Today", "This week", "This month".
[[nodiscard]] std::string_view PeriodLabel(Period period);
// Reads an address's value; an empty one is all time.
[[nodiscard]] std::optional<Period> ReadPeriod(std::string_view key);
// The first Unix millisecond of the period that holds `nowMs`; 0 for all time.
[[nodiscard]] std::int64_t PeriodStartMs(Period period, std::int64_t nowMs);

} // namespace hexhive::results
