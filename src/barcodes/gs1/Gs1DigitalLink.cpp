// Digital Link URIs: primary key, qualifiers in the table's order, attributes as a query.

#include "barcodes/gs1/Gs1DigitalLink.h"

#include "barcodes/gs1/Gs1AiTable.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace bw {

namespace {

// Every piece is returned, empty ones included: "a,,b" gives "a", "", "b", and an empty string
// gives one empty piece. When no separator is left, end is npos and substr clamps the length to
// the rest of the string.
std::vector<std::string_view> split(std::string_view s, char by) {
    std::vector<std::string_view> out;
    for (std::size_t start = 0;;) {
        const std::size_t end = s.find(by, start);
        out.push_back(s.substr(start, end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

// The "dlpkey" attribute of an entry: nullopt when the AI is no primary key, else the value
// after "=" (empty for a key that takes no qualifiers).
std::optional<std::string_view> keyAttribute(const Gs1AiEntry& entry) {
    // Attributes are separated by single spaces and the first one naming dlpkey wins;
    // "dlpkey=22,10,21|235" yields "22,10,21|235".
    for (std::string_view attribute : split(entry.attributes, ' ')) {
        if (attribute == "dlpkey") return std::string_view{};
        if (attribute.starts_with("dlpkey=")) return attribute.substr(7);
    }
    return std::nullopt;
}

// Every error of build names its elements this way, so the caller can find them among the element
// strings.
std::string aiAt(const Gs1ElementString& e) {
    return "AI (" + e.ai + ") at position " + std::to_string(e.position);
}

// These are the URI's unreserved characters; both percentEncoded and domainProblem accept them as
// they stand.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

std::string Gs1DigitalLink::percentEncoded(std::string_view value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            // The high nibble comes first, then the low one: '/' (0x2F) becomes "%2F". A
            // multi-byte UTF-8 character becomes one "%HH" per byte.
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string Gs1DigitalLink::domainProblem(std::string_view domain) {
    const auto refuse = [&](std::string why) {
        return "Invalid Digital Link domain '" + std::string(domain) + "': " + std::move(why) +
               ", expecting an https:// address such as " + std::string(defaultDomain);
    };
    constexpr std::string_view scheme = "https://";
    if (!domain.starts_with(scheme)) return refuse("it does not start with https://");
    const std::string_view rest = domain.substr(scheme.size());
    const std::string_view host = rest.substr(0, rest.find('/'));
    if (host.empty()) return refuse("no host name");
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const auto c = static_cast<unsigned char>(rest[i]);
        const bool hostPart = i < host.size();
        const bool allowed = unreserved(c) || (hostPart ? c == ':' : c == '/' || c == '%');
        if (!allowed)
            return refuse("character '" + std::string(1, rest[i]) + "' at position " +
                          std::to_string(scheme.size() + i + 1) + " may not be in " +
                          (hostPart ? "a host name" : "the path before the key"));
    }
    // This runs only after every character has passed, so a badly formed host is reported only
    // when its characters are all allowed.
    if (host.front() == '.' || host.front() == '-' || host.find("..") != std::string_view::npos)
        return refuse("the host name '" + std::string(host) + "' is not well formed");
    return {};
}

Gs1DigitalLinkUri Gs1DigitalLink::build(std::span<const Gs1ElementString> elements,
                                        std::string_view domain) {
    // The domain is checked before any element, so a bad domain is the only error reported even
    // when the elements are also wrong.
    if (std::string problem = domainProblem(domain); !problem.empty()) return {{}, problem};

    // A URI names each AI once; a second value would be lost.
    for (std::size_t i = 0; i < elements.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (elements[i].ai == elements[j].ai)
                return {{},
                        aiAt(elements[i]) + " repeats " + aiAt(elements[j]) +
                            ", expecting each AI once in a Digital Link URI"};

    // The primary key: the one AI the table marks as a key.
    const Gs1ElementString* key = nullptr;
    // This holds the key's text after "dlpkey=": comma-separated qualifier AIs, with '|' between
    // alternative sequences.
    std::string_view qualifierLists;
    for (const Gs1ElementString& e : elements) {
        // An AI the table does not know is never a key; it fails later as neither qualifier nor
        // data attribute.
        const Gs1AiEntry* entry = Gs1AiTable::find(e.ai);
        const auto attribute = entry ? keyAttribute(*entry) : std::nullopt;
        if (!attribute) continue;
        if (key)
            return {{},
                    "A Digital Link URI carries one primary key: " + aiAt(*key) + " and " +
                        aiAt(e) + " are both keys"};
        key = &e;
        qualifierLists = *attribute;
    }
    if (!key)
        return {{},
                "No primary key for a Digital Link URI, expecting a key such as (01) GTIN or "
                "(00) SSCC"};

    // The qualifiers present must all belong to one of the key's alternative sequences.
    const auto isQualifierIn = [](std::string_view list, std::string_view ai) {
        const auto members = split(list, ',');
        return std::find(members.begin(), members.end(), ai) != members.end();
    };
    std::vector<const Gs1ElementString*> qualifiers;
    std::string_view sequence;
    // The alternative matching the most elements present wins, and a tie keeps the earlier one.
    // With "22,10,21|235" and elements (10) and (235), each alternative finds one, so "22,10,21"
    // is kept and (235) must then pass as a data attribute.
    for (std::string_view alternative :
         qualifierLists.empty() ? std::vector<std::string_view>{} : split(qualifierLists, '|')) {
        std::vector<const Gs1ElementString*> found;
        for (const Gs1ElementString& e : elements)
            if (isQualifierIn(alternative, e.ai)) found.push_back(&e);
        if (found.size() > qualifiers.size()) {
            qualifiers = std::move(found);
            sequence = alternative;
        }
    }
    // Each element that is neither the key nor a chosen qualifier must be one the table allows as
    // a data attribute. The first one that is not ends the build.
    for (const Gs1ElementString& e : elements) {
        if (&e == key) continue;
        if (std::find(qualifiers.begin(), qualifiers.end(), &e) != qualifiers.end()) continue;
        const Gs1AiEntry* entry = Gs1AiTable::find(e.ai);
        if (entry && entry->digitalLinkAttribute()) continue;
        std::string expected = "a data attribute";
        if (!qualifierLists.empty())
            expected = "a qualifier of (" + key->ai + ") (" + std::string(qualifierLists) +
                       ", '|' between alternatives) or " + expected;
        return {{},
                aiAt(e) + " cannot go into a Digital Link URI with the key (" + key->ai +
                    "), expecting " + expected};
    }

    std::string uri(domain);
    if (uri.ends_with('/')) uri.pop_back();
    uri += "/" + key->ai + "/" + percentEncoded(key->data);
    // Qualifiers follow the chosen sequence's order, not the elements' order. Elements (01), (21),
    // (10) under "22,10,21" give /01/…/10/…/21/….
    for (std::string_view ai : split(sequence, ',')) {
        const auto it = std::find_if(qualifiers.begin(), qualifiers.end(),
                                     [&](const Gs1ElementString* q) { return q->ai == ai; });
        if (it != qualifiers.end()) uri += "/" + (*it)->ai + "/" + percentEncoded((*it)->data);
    }
    char separator = '?';
    // The remaining elements become query parameters in element order: the first is preceded by
    // '?' and each later one by '&'. Only the values are percent-encoded.
    for (const Gs1ElementString& e : elements) {
        if (&e == key || std::find(qualifiers.begin(), qualifiers.end(), &e) != qualifiers.end())
            continue;
        uri += separator + e.ai + "=" + percentEncoded(e.data);
        separator = '&';
    }
    return {uri, {}};
}

} // namespace bw
