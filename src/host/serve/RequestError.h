#pragma once
// A request smmain serve refuses: the HTTP status it answers with and the message the page
// shows, e.g. 422 with the element's own words for a value it does not take.

#include <stdexcept>
#include <string>

namespace bw::host {

class RequestError : public std::runtime_error {
public:
    RequestError(int status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

} // namespace bw::host
