#include "framework/platform/HeadlessHost.h"

#include "framework/platform/LinuxSerialPort.h"
#include "framework/platform/Resources.h"
#include "framework/platform/StringTable.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <unistd.h>

namespace bw {

MsgBoxResult HeadlessHost::messageBox(std::string_view text, int buttons, std::string_view title) {
    if (!title.empty()) std::cerr << title << ": ";
    std::cerr << text << std::endl;
    switch (buttons) {
    case msgbox::abortRetryIgnore:
        return MsgBoxResult::Abort;
    case msgbox::yesNoCancel:
    case msgbox::yesNo:
        return MsgBoxResult::Yes;
    case msgbox::retryCancel:
        return MsgBoxResult::Retry;
    default:
        return MsgBoxResult::Ok;
    }
}

void HeadlessHost::beep() {
    // Only a terminal rings; a BEL in a redirected log would be noise.
    if (::isatty(STDERR_FILENO)) std::cerr << '\a' << std::flush;
}

std::string HeadlessHost::generalDateNow() const {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    ::localtime_r(&now, &local);
    return formatGeneralDate(local, locale_);
}

// The library carries its own tables; every host answers from them.
std::span<const std::byte> HeadlessHost::resource(std::string_view name) const {
    return resources::resourceByName(name);
}

std::string HeadlessHost::stringResource(int id) const {
    return resources::stringById(id);
}

std::unique_ptr<SerialPort> HeadlessHost::createSerialPort() {
    return std::make_unique<LinuxSerialPort>(loop_, registry());
}

} // namespace bw
