#include "platform/Toasts.h"

#include "platform/Log.h"
#include "platform/Time.h"

void Toasts::Show(const std::string& text) {
    text_ = text;
    shownAt_ = Time::unscaledTimeAsDouble();
    any_ = true;
    Log::Info("Toast: " + text);
}

std::optional<std::string> Toasts::Current() const {
    if (!any_ || Time::unscaledTimeAsDouble() - shownAt_ >= kShortSeconds) return std::nullopt;
    return text_;
}

double Toasts::Age() const {
    return Current() ? Time::unscaledTimeAsDouble() - shownAt_ : 0.0;
}
