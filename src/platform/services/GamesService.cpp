/*
 * Turns games-service values into text for status messages.
 */
#include "platform/services/GamesService.h"

namespace games {

// The switch has no default, so compilers can warn when a new Status lacks a name; a value outside
// the enum gives "unknown".
const char* StatusName(Status s) {
  switch (s) {
    case Status::Success: return "success";
    case Status::Closed: return "closed";
    case Status::NotSignedIn: return "not_signed_in";
    case Status::Refused: return "refused";
    case Status::BadName: return "bad_name";
    case Status::NotFound: return "not_found";
    case Status::DamagedData: return "damaged_data";
    case Status::TooLarge: return "too_large";
    case Status::FolderMissing: return "folder_missing";
    case Status::WriteFailed: return "write_failed";
    case Status::ReadFailed: return "read_failed";
    case Status::DatabaseError: return "database_error";
    case Status::Unavailable: return "unavailable";
  }
  return "unknown";
}

std::string SavedGameMeta::ToString() const {
  // Whole seconds, rounded down: 59,999 ms prints as 59s.
  std::string s = "SavedGame(name=" + name + ", description=" + description +
                  ", played=" + std::to_string(playedMillis / 1000) + "s)";
  return s;
}

}  // namespace games
