#pragma once

// How a leaderboard row moved since the board was last shown.
enum class RankStatusEnum : int { notChange = 0, upRank = 1, downRank = 2 };
