/*
 * Declares a row whose widget references may each be left unset.
 */
#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "quiz/RankStatusEnum.h"

class Image;
class Text;
struct LeaderboardItem;
struct Sprite;

// One row of the leaderboard.
class LeaderboardUIItem : public Component {
  public:
    Ref<Text> txtName;
    Ref<Text> txtMedalAmount;
    Ref<Text> txtRankIndex;
    Ref<GameObject> goUpRank;
    Ref<GameObject> goDownRank;
    Ref<Image> imgSpecialRank;
    Ref<GameObject> goHighlight;
    Ref<Image> imgBg;

    // No data hides the row.
    void SetData(const LeaderboardItem* data, int rankIndex);
    // Call after SetData, which hides both arrows.
    void SetStatus(RankStatusEnum status);
    // SetData does not reset the icon or the background colour.
    void SetSpecialRank(std::shared_ptr<Sprite> icon, Color color);
    // Only turns the highlight on; SetData turns it off.
    void SetIsUser();
};
