#pragma once

#include <vector>

#include "content/NotiData.h"

// The authored notification records: one per kind, with its channel and icons.
struct NotificationConfig {
    std::vector<NotiData> dataList;
};
