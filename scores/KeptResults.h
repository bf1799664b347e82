#pragma once
// A result that could not be stored as the game closed (another game held the
// table's lock throughout) is kept in a small file of its own beside the table,
// "<table>.unsaved-PID-N", and stored at the next start.

#include "scores/ScoreCommands.h"

#include <filesystem>
#include <string_view>

namespace hexhive {

// Keeps the argument of a "score" for later; the file's name, or an empty path
// when it could not be written (the reason then goes to the store's problems).
std::filesystem::path KeepForLater(const ScoreStore& store, std::string_view argument);

// Stores every result kept beside the store's table by this user, removing
// each file once its result is in the table. Returns how many were stored.
int StoreKeptResults(const ScoreStore& store);

} // namespace hexhive
