/*
 * Fills one leaderboard row from its data, skipping widgets that are not set. SetData comes first,
 * as it resets the arrows and highlight that SetStatus and SetIsUser then switch on.
 */
#include "quiz/LeaderboardUIItem.h"

#include <string>

#include "content/LeaderboardItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
void SetShown(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}
void SetLabel(const Ref<Text>& label, std::string text) {
    if (Text* t = label.get()) t->SetText(std::move(text));
}
}  // namespace

void LeaderboardUIItem::SetData(const LeaderboardItem* data, int rankIndex) {
    if (!data) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    SetLabel(txtName, data->Name);
    SetLabel(txtMedalAmount, std::to_string(data->medal));
    // The rank is shown as passed, with no offset added.
    SetLabel(txtRankIndex, std::to_string(rankIndex));
    SetShown(goUpRank, false);
    SetShown(goDownRank, false);
    SetShown(goHighlight, false);
}

void LeaderboardUIItem::SetStatus(RankStatusEnum status) {
    // A status that is neither up nor down hides both arrows.
    SetShown(goUpRank, status == RankStatusEnum::upRank);
    SetShown(goDownRank, status == RankStatusEnum::downRank);
}

void LeaderboardUIItem::SetSpecialRank(std::shared_ptr<Sprite> icon, Color color) {
    if (Image* img = imgSpecialRank.get()) {
        // A null icon hides the image but keeps its old sprite; the background colour is applied
        // either way.
        img->gameObject()->SetActive(icon != nullptr);
        if (icon) img->sprite = std::move(icon);
    }
    if (Image* bg = imgBg.get()) bg->color = color;
}

void LeaderboardUIItem::SetIsUser() {
    SetShown(goHighlight, true);
}
