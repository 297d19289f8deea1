/*
 * Remembers in hasAD that a slot was once shown, so that CheckActive can bring it back after a
 * hide.
 */
#include "lessons/LevelNativeAds.h"

#include "platform/GameObject.h"

void LevelNativeAds::SetActive(bool isActive) {
    gameObject()->SetActive(isActive);
    if (isActive) hasAD = true;
}

void LevelNativeAds::CheckActive() {
    if (hasAD) SetActive(true);
}
