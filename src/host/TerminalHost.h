#pragma once
// smmain's host services: headless, except that the printer dialog asks the person at the
// terminal (a numbered list of the installed printers) when there is one. A run without a
// terminal on its standard input answers Cancel, as a headless host does.

#include "framework/platform/HeadlessHost.h"

#include <istream>
#include <ostream>

namespace bw::host {

class TerminalHost : public HeadlessHost {
public:
    // `interactive`: whether a person answers on `in` (standard input is a terminal).
    TerminalHost(std::istream& in, std::ostream& out, bool interactive)
        : in_(in), out_(out), interactive_(interactive) {}
    bool showsDesignViews() const override { return false; }

protected:
    std::optional<std::string> showPrinterDialog(std::string_view title) override;

private:
    std::istream& in_;
    std::ostream& out_;
    bool interactive_;
};

} // namespace bw::host
