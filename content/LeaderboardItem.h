#pragma once

#include <string>

// One fixed rival of the leaderboard.
struct LeaderboardItem {
    int index = 0;
    std::string Name;
    int medal = 0;
};
