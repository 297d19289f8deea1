#pragma once

#include <string>

#include "platform/Routine.h"

// A live record of user data that loads, creates and saves itself.
class IGameData {
  public:
    virtual ~IGameData() = default;
    virtual void Initiate() = 0;
    virtual void NewData() = 0;
    virtual void UpdateData() = 0;
    virtual void Delete() = 0;
    virtual void SaveData() = 0;
    virtual void LoadData() = 0;
    virtual bool HasData() = 0;
    virtual bool HasUpdateData() = 0;
    virtual Routine ProcessData() = 0;
    virtual std::string GetName() const = 0;
};
