/*
 * Turns a period into its address key, its label and its starting time, and reads keys back.
 * Reading compares against PeriodKey itself, so each key is spelled in one place.
 */
#include "results/Period.h"

#include <chrono>

namespace hexhive::results {

std::string_view PeriodKey(Period period) {
    switch (period) {
    case Period::Today:
        return "today";
    case Period::ThisWeek:
        return "week";
    case Period::ThisMonth:
        return "month";
    case Period::AllTime:
        break;
    }
    return "all";
}

std::string_view PeriodLabel(Period period) {
    switch (period) {
    case Period::Today:
        return "Today";
    case Period::ThisWeek:
        return "This week";
    case Period::ThisMonth:
        return "This month";
    case Period::AllTime:
        break;
    }
    return "All time";
}

std::optional<Period> ReadPeriod(std::string_view key) {
    if (key.empty()) {
        return Period::AllTime;
    }
    for (const Period period : kPeriods) {
        if (PeriodKey(period) == key) {
            return period;
        }
    }
    // An unknown key is reported as no value instead of being taken for all time.
    return std::nullopt;
}

std::int64_t PeriodStartMs(Period period, std::int64_t nowMs) {
    using namespace std::chrono;
    // floor rounds down to midnight even for times before 1970, where a plain cast would round up.
    const sys_days today = floor<days>(sys_time<milliseconds>(milliseconds(nowMs)));
    sys_days start = today;
    switch (period) {
    case Period::AllTime:
        return 0;
    case Period::Today:
        break;
    case Period::ThisWeek:
        // Weekday subtraction wraps around to 0 to 6 days: Monday gives 0, Sunday gives 6.
        start = today - (weekday(today) - Monday);
        break;
    case Period::ThisMonth: {
        const year_month_day date(today);
        start = sys_days(date.year() / date.month() / 1);
        break;
    }
    }
    return duration_cast<milliseconds>(start.time_since_epoch()).count();
}

} // namespace hexhive::results
