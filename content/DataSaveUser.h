#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/LocalClock.h"

// The stored part of the user record. Stored members, in this order: startTimeString,
// isVibrationOn, isMusicOn, isSoundOn, medal, unclearQuestions, clearedQuestions.
struct DataSaveUser {
    LocalDateTime startTime;  // not stored; the default date after a load
    std::string startTimeString;
    bool isVibrationOn = true;
    bool isMusicOn = true;
    bool isSoundOn = true;
    int medal = 0;
    std::vector<int> unclearQuestions;
    std::vector<int> clearedQuestions;
};

void to_json(nlohmann::ordered_json& json, const DataSaveUser& record);
// Overwrites only the members present; unknown members are ignored; a member of the wrong
// type throws (the store then treats the value as undecodable).
void from_json(const nlohmann::ordered_json& json, DataSaveUser& record);
