#pragma once
// GS1 Digital Link URIs built from checked GS1 element strings, canonically: the domain, the
// primary key's AI and value, the key qualifiers the AI table lists for that key as further
// path segments in the listed order, then every other AI as a query parameter in the order of
// the element strings. Values are percent-encoded except for the URI's unreserved characters
// (letters, digits, "-", ".", "_", "~"), with upper-case hexadecimal digits. Pure text work.

#include "barcodes/gs1/Gs1AiCheck.h"

#include <span>
#include <string>
#include <string_view>

namespace bw {

struct Gs1DigitalLinkUri {
    std::string uri;   // empty when the element strings make no URI
    std::string error; // why not, naming the AI and its position
};

class Gs1DigitalLink {
public:
    static constexpr std::string_view defaultDomain = "https://id.gs1.org";

    // Why `domain` cannot start a URI: it must be "https://" and a host, optionally with path
    // segments of its own, without a query, a fragment, user information or a space. Empty
    // when it can. A trailing "/" is allowed and dropped when building.
    static std::string domainProblem(std::string_view domain);

    // The URI of element strings that passed Gs1AiCheck. Exactly one of them must be a primary
    // key (an AI the table marks "dlpkey"); every other one must be a qualifier of that key or
    // an AI the table allows as a data attribute (its "?" flag).
    static Gs1DigitalLinkUri build(std::span<const Gs1ElementString> elements,
                                   std::string_view domain);

    // `value` with every character but A-Z, a-z, 0-9, "-", ".", "_" and "~" written as "%HH",
    // byte by byte.
    static std::string percentEncoded(std::string_view value);
};

} // namespace bw
