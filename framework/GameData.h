#pragma once

#include <string>

#include "framework/IGameData.h"
#include "platform/Component.h"

// A data record on a scene object; DataManager drives it at start-up and on save.
class GameData : public Component, public IGameData {
  public:
    void Initiate() override {}
    void NewData() override {}
    void UpdateData() override {}
    void Delete() override {}
    void SaveData() override {}
    void LoadData() override {}
    // Whether the store holds StoreKey().
    bool HasData() override;
    bool HasUpdateData() override { return false; }
    // Waits one frame.
    Routine ProcessData() override;
    // The bare runtime class name (for diagnostics only).
    std::string GetName() const override;
    // The key the record is stored under. Spelled out by each record rather than taken from
    // its class name, so renaming a class does not lose what is stored.
    virtual std::string StoreKey() const = 0;
};
