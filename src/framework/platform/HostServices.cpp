#include "framework/platform/HostServices.h"

#include "framework/base/HostError.h"
#include "framework/base/NumberText.h"
#include "framework/platform/HeadlessHost.h"

#include <ctime>

namespace bw {

namespace {

// The one process-wide host pointer (see the header); nullptr means the headless default.
HostServices* installed = nullptr;

HostError cancelled() {
    return HostError(err::dialogCancelled, "Cancel was selected.");
}

} // namespace

std::optional<FontChoice> HostServices::fontDialog(const FontChoice& preset, std::int32_t flags,
                                                   bool cancelError) {
    std::optional<FontChoice> choice = showFontDialog(preset, flags);
    if (!choice && cancelError) throw cancelled();
    return choice;
}

std::optional<std::string> HostServices::printerDialog(std::string_view title, bool cancelError) {
    std::optional<std::string> chosen = showPrinterDialog(title);
    if (!chosen && cancelError) throw cancelled();
    return chosen;
}

std::string HostServices::formatCurrency(double value) const {
    return bw::formatCurrency(value, locale());
}

CivilDate HostServices::productionDate() const {
    if (productionDate_) return *productionDate_;
    return today_ ? today_() : localToday();
}

CivilDate localToday() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    ::localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

CivilDate civilDateOf(std::chrono::local_seconds t) {
    const auto days = std::chrono::floor<std::chrono::days>(t);
    return civilFromDays(days.time_since_epoch().count());
}

HostServices& currentHost() {
    if (installed) return *installed;
    static HeadlessHost headless;
    return headless;
}

HostServices* installHost(HostServices* host) {
    return std::exchange(installed, host);
}

} // namespace bw
