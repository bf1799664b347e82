/*
 * Rewrites every dollar sign, even inside quoted SQL, so queries need it for parameters only.
 */
#include "results/StoreSql.h"

namespace hexhive::results::sql {

std::string ForSqlite(std::string_view query) {
    std::string out(query);
    for (char& c : out) {
        if (c == '$') {
            c = '?';
        }
    }
    return out;
}

} // namespace hexhive::results::sql
