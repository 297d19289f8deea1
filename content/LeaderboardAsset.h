#pragma once

#include <vector>

#include "content/LeaderboardItem.h"
#include "framework/GameAsset.h"

// The content list of the leaderboard rivals, in place order.
class LeaderboardAsset : public GameAsset {
  public:
    std::vector<LeaderboardItem> dataList;

    // The first record whose index equals `index`, or nullptr.
    const LeaderboardItem* GetData(int index) const;
    // The list itself, in authored order.
    const std::vector<LeaderboardItem>& GetListLeaderboard() const { return dataList; }
};
