// GS1 Digital Link URIs built from element strings in brackets. Sources: DL: the GS1 Digital
// Link URI Syntax standard (its examples and its rules: GTIN as 14 digits, key qualifiers in
// the order the syntax dictionary lists them, other AIs as query parameters, values
// percent-encoded except for RFC 3986's unreserved characters); Dict: the syntax dictionary in
// resources/gs1/ (its "dlpkey" lists and "?" flags); mod 10: check digits worked out by hand.

#include "barcodes/gs1/Gs1DigitalLink.h"

#include "barcodes/symbols/Gs1MatrixEncoder.h"

#include <gtest/gtest.h>

using namespace bw;

namespace {

constexpr std::string_view gs1 = "https://id.gs1.org";

} // namespace

// Each case passes an element string and a domain to Gs1MatrixEncoder::digitalLink and expects
// status Encoded and exactly the given URI. The source field names the rule or dictionary entry
// the expected value rests on.
TEST(Gs1DigitalLink, BuildsCanonicalUrisFromElementStrings) {
    struct Case {
        const char* text;
        // A string_view, so a case can take either the gs1 constant or its own literal domain, as
        // cases 14 and 15 do.
        std::string_view domain;
        const char* uri;
        const char* source;
    } cases[] = {
        /*0*/ {"(01)09521234543213", gs1, "https://id.gs1.org/01/09521234543213",
               "DL: the GTIN example"},
        /*1*/
        {"(01)9521234543213", gs1, "https://id.gs1.org/01/09521234543213",
         "DL: a GTIN-13 is padded to 14 digits"},
        /*2*/
        {"(01)036000291452", gs1, "https://id.gs1.org/01/00036000291452",
         "DL: a GTIN-12 (UPC-A 036000291452) padded"},
        /*3*/
        {"(01)96385074", gs1, "https://id.gs1.org/01/00000096385074",
         "DL: a GTIN-8 (EAN-8 96385074, mod 10) padded"},
        /*4*/
        {"(01)09521234543213(10)ABC123(17)261231", gs1,
         "https://id.gs1.org/01/09521234543213/10/ABC123?17=261231",
         "DL: GTIN, batch as a path segment, expiry as a query parameter"},
        /*5*/
        {"(01)09521234543213(10)ABC123(21)12345", gs1,
         "https://id.gs1.org/01/09521234543213/10/ABC123/21/12345", "DL: batch and serial"},
        /*6*/
        {"(21)12345(10)ABC123(01)09521234543213", gs1,
         "https://id.gs1.org/01/09521234543213/10/ABC123/21/12345",
         "Dict: 01 dlpkey=22,10,21: qualifiers in that order, whatever the input order"},
        /*7*/
        {"(01)09521234543213(21)S1(22)2A(10)B7", gs1,
         "https://id.gs1.org/01/09521234543213/22/2A/10/B7/21/S1",
         "Dict: the consumer product variant (22) comes first"},
        /*8*/
        {"(01)09521234543213(235)TPX9", gs1, "https://id.gs1.org/01/09521234543213/235/TPX9",
         "Dict: 01 dlpkey=...|235: the second alternative"},
        /*9*/
        {"(01)09521234543213(17)261231(15)261130(3103)000500", gs1,
         "https://id.gs1.org/01/09521234543213?17=261231&15=261130&3103=000500",
         "DL: attributes in the order given, joined by &"},
        /*10*/
        {"(01)09521234543213(21)A/B", gs1, "https://id.gs1.org/01/09521234543213/21/A%2FB",
         "DL: a '/' inside a serial is %2F, or it would split the path"},
        /*11*/
        {"(01)09521234543213(21)!\"%&'*+,/:;<=>?", gs1,
         "https://id.gs1.org/01/09521234543213/21/"
         "%21%22%25%26%27%2A%2B%2C%2F%3A%3B%3C%3D%3E%3F",
         "DL: every reserved character of set 82 (brackets aside) percent-encoded"},
        /*12*/
        {"(01)09521234543213(10)a-b.c_D", gs1, "https://id.gs1.org/01/09521234543213/10/a-b.c_D",
         "DL: unreserved characters stay as they are"},
        /*13*/
        {"(01)09521234543213(10)X(240)A&B=C", gs1,
         "https://id.gs1.org/01/09521234543213/10/X?240=A%26B%3DC",
         "DL: '&' and '=' inside a query value are encoded"},
        /*14*/
        {"(01)09521234543213", "https://example.com/products",
         "https://example.com/products/01/09521234543213",
         "DL: a brand's own domain with a path of its own"},
        /*15*/
        {"(01)09521234543213", "https://brand.example/", "https://brand.example/01/09521234543213",
         "a trailing '/' of the domain is not doubled"},
        /*16*/
        {"(00)106141411234567897", gs1, "https://id.gs1.org/00/106141411234567897",
         "DL: the SSCC example; Dict: 00 dlpkey without qualifiers"},
        /*17*/
        {"(414)9521321000001(254)32a%b", gs1, "https://id.gs1.org/414/9521321000001/254/32a%25b",
         "Dict: 414 dlpkey=254|7040; GLN mod 10; '%' is %25"},
        /*18*/
        {"(00)106141411234567897(10)L1", gs1, "https://id.gs1.org/00/106141411234567897?10=L1",
         "Dict: 10 is no qualifier of 00 but has the '?' flag: a query parameter"},
    };
    for (const Case& c : cases) {
        // The trace carries both the text and its source, so a failing case names the rule it
        // breaks rather than only its input.
        SCOPED_TRACE(std::string(c.text) + " (" + c.source + ")");
        const Gs1MatrixEncoder::Uri u = Gs1MatrixEncoder::digitalLink(c.text, c.domain);
        // The error text is streamed only when the status differs, to show why an expected
        // encoding was refused.
        EXPECT_EQ(u.status, Gs1MatrixStatus::Encoded) << u.error;
        // The comparison is on the whole string, so segment order, query separators and the
        // upper-case hex of each percent escape must all match. For example, case 6 gives its AIs
        // in the order 21, 10, 01 but must come out as /01/…/10/…/21/….
        EXPECT_EQ(u.uri, c.uri);
    }
}

TEST(Gs1DigitalLink, RefusesWhatNoUriCarries) {
    struct Case {
        const char* text;
        std::string_view domain;
        // Errors in the domain report BadDomain and a wrong check digit reports WrongCheckDigit.
        // Every other error in these cases is NotADigitalLink.
        Gs1MatrixStatus status;
        const char* error;
    } cases[] = {
        /*0*/ {"(10)ABC", gs1, Gs1MatrixStatus::NotADigitalLink,
               "No primary key for a Digital Link URI, expecting a key such as (01) GTIN or (00) "
               "SSCC"},
        /*1*/
        {"(00)106141411234567897(01)09521234543213", gs1, Gs1MatrixStatus::NotADigitalLink,
         "A Digital Link URI carries one primary key: AI (00) at position 1 and AI (01) at "
         "position 23 are both keys"},
        /*2*/
        {"(01)09521234543213(8200)http://x", gs1, Gs1MatrixStatus::NotADigitalLink,
         "AI (8200) at position 19 cannot go into a Digital Link URI with the key (01), "
         "expecting a qualifier of (01) (22,10,21|235, '|' between alternatives) or a data "
         "attribute"},
        /*3*/
        {"(00)106141411234567897(21)7", gs1, Gs1MatrixStatus::NotADigitalLink,
         "AI (21) at position 23 cannot go into a Digital Link URI with the key (00), expecting "
         "a data attribute"},
        /*4*/
        {"(01)09521234543213(10)A(10)B", gs1, Gs1MatrixStatus::NotADigitalLink,
         "AI (10) at position 24 repeats AI (10) at position 19, expecting each AI once in a "
         "Digital Link URI"},
        /*5*/
        {"(01)09521234543213", "http://id.gs1.org", Gs1MatrixStatus::BadDomain,
         "Invalid Digital Link domain 'http://id.gs1.org': it does not start with https://, "
         "expecting an https:// address such as https://id.gs1.org"},
        /*6*/
        {"(01)09521234543213", "https://", Gs1MatrixStatus::BadDomain,
         "Invalid Digital Link domain 'https://': no host name, expecting an https:// address "
         "such as https://id.gs1.org"},
        /*7*/
        {"(01)09521234543213", "https://x.example/?q=1", Gs1MatrixStatus::BadDomain,
         "Invalid Digital Link domain 'https://x.example/?q=1': character '?' at position 19 "
         "may not be in the path before the key, expecting an https:// address such as "
         "https://id.gs1.org"},
        /*8*/
        {"(01)09521234543214", gs1, Gs1MatrixStatus::WrongCheckDigit,
         "Invalid check digit '4' in AI (01) at position 18, expecting '3'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Gs1MatrixEncoder::Uri u = Gs1MatrixEncoder::digitalLink(c.text, c.domain);
        // Status and message are checked separately, so a case with the right status but reworded
        // or misplaced details still fails.
        EXPECT_EQ(u.status, c.status);
        EXPECT_EQ(u.error, c.error);
        // Each refusal expects an empty uri, so no partial link is returned alongside an error.
        EXPECT_EQ(u.uri, "");
    }
}
