/*
 * Turns a StoreError from the probe write into a reason; other exceptions escape.
 */
#include "results/Store.h"

namespace hexhive::results {

Health Store::Healthy() {
    try {
        ProbeWrite();
        return {};
    } catch (const StoreError& e) {
        return {false, e.what()};
    }
}

} // namespace hexhive::results
