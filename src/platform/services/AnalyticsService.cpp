/*
 * Turns a progression status into its lowercase word, or "?" for other values.
 */
#include "platform/services/AnalyticsService.h"

const char* ProgressionStatusName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  return "?";
}
