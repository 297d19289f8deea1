/*
 * Default answers for data records, with the store reached through DataManager.
 */
#include "framework/GameData.h"

#include <typeinfo>

#include "framework/DataManager.h"
#include "platform/Object.h"

bool GameData::HasData() {
    DataManager* manager = DataManager::Instance();
    return manager && manager->HasData(StoreKey());
}

Routine GameData::ProcessData() {
    co_await NextFrame();
}

std::string GameData::GetName() const {
    // GameData is polymorphic, so typeid yields the derived class.
    return BareTypeName(typeid(*this));
}
