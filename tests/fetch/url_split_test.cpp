#include "fetch/url_split.h"

#include <gtest/gtest.h>

#include "support/sjis.h"

namespace velnora::fetch {
namespace {

struct AcceptedUrl {
    const char* url;
    const char* host;
    int port;
    const char* path;
    bool tls;
    bool default_port;
    bool ip_literal;
};

TEST(SplitUrl, AcceptedUrlsGiveHostPortAndPathWithExtraInformation) {
    const AcceptedUrl rows[] = {
        // A URL with nothing after the host is requested with the path "/".
        {"http://example.com", "example.com", 80, "/", false, true, false},
        {"http://example.com/", "example.com", 80, "/", false, true, false},
        // A query right after the host gets the "/" in front of it.
        {"http://example.com?a=1", "example.com", 80, "/?a=1", false, true, false},
        // Query and fragment stay as written, also a fragment that holds a "?".
        {"http://example.com/a/b.html?q=1&r=2#top", "example.com", 80, "/a/b.html?q=1&r=2#top",
         false, true, false},
        {"http://example.com/a#frag?x=1", "example.com", 80, "/a#frag?x=1", false, true, false},
        // Letter case of scheme and host does not matter; the host keeps it.
        {"HTTP://Example.COM:8080/X", "Example.COM", 8080, "/X", false, false, false},
        // A port that is the scheme's default, named or not, is the default port.
        {"http://example.com:80/", "example.com", 80, "/", false, true, false},
        {"http://example.com:00080/", "example.com", 80, "/", false, true, false},
        {"https://example.com/", "example.com", 443, "/", true, true, false},
        {"HttpS://example.com:80/", "example.com", 80, "/", true, false, false},
        {"https://example.com:443/x", "example.com", 443, "/x", true, true, false},
        // An empty port is the scheme's default (RFC 3986, 3.2.3).
        {"http://h:/x", "h", 80, "/x", false, true, false},
        {"https://[::1]:/", "::1", 443, "/", true, true, true},
        // ftp is requested with plain HTTP on port 21.
        {"ftp://files.example.com/pub/", "files.example.com", 21, "/pub/", false, true, false},
        {"http://localhost:65535/", "localhost", 65535, "/", false, false, false},
        {"http://h:1/", "h", 1, "/", false, false, false},
        // User information up to the last "@" is dropped.
        {"http://user:pass@example.com/", "example.com", 80, "/", false, true, false},
        {"http://a@b:c@example.com:81/", "example.com", 81, "/", false, false, false},
        // An "@" after the authority belongs to the path.
        {"http://example.com/mail@home", "example.com", 80, "/mail@home", false, true, false},
        // Dotted IPv4 addresses are IP literals; other digit forms are names to look up.
        {"http://192.168.0.1/", "192.168.0.1", 80, "/", false, true, true},
        {"http://256.1.1.1/", "256.1.1.1", 80, "/", false, true, false},
        {"http://1.2.3/", "1.2.3", 80, "/", false, true, false},
        {"http://010.0.0.1/", "010.0.0.1", 80, "/", false, true, false},
        // Bracketed IPv6 addresses are IP literals, held without the brackets.
        {"http://[::1]:8080/", "::1", 8080, "/", false, false, true},
        {"https://[2001:DB8::1]/", "2001:DB8::1", 443, "/", true, true, true},
        {"http://[::ffff:192.0.2.1]/", "::ffff:192.0.2.1", 80, "/", false, true, true},
        {"http://[1:2:3:4:5:6:7:8]/", "1:2:3:4:5:6:7:8", 80, "/", false, true, true},
    };
    for (const AcceptedUrl& row : rows) {
        SCOPED_TRACE(row.url);
        std::optional<UrlParts> parts = SplitUrl(row.url);
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(parts->url, row.url);
        EXPECT_EQ(parts->host, row.host);
        EXPECT_EQ(parts->port, row.port);
        EXPECT_EQ(parts->path, row.path);
        EXPECT_EQ(parts->tls, row.tls);
        EXPECT_EQ(parts->default_port, row.default_port);
        EXPECT_EQ(parts->ip_literal, row.ip_literal);
    }
}

TEST(SplitUrl, SchemeIsReportedInLowerCase) {
    EXPECT_EQ(SplitUrl("HTTPS://x/")->scheme, "https");
    EXPECT_EQ(SplitUrl("Ftp://x/")->scheme, "ftp");
    EXPECT_EQ(SplitUrl("http://x/")->scheme, "http");
}

TEST(SplitUrl, PathAndExtraInformationKeepTheirBytes) {
    // Shift_JIS, blanks, percent signs and backslashes go out exactly as stored.
    std::string url = test::Sjis("http://example.com/日記 2024/表示.cgi?検索=ソフト%20 ア#見出し");
    std::optional<UrlParts> parts = SplitUrl(url);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->path, test::Sjis("/日記 2024/表示.cgi?検索=ソフト%20 ア#見出し"));

    // "ソ" is 0x83 0x5C: its second byte is a backslash and stays one.
    parts = SplitUrl(test::Sjis("http://example.com/ソ\\x"));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->path, test::Sjis("/ソ\\x"));
}

TEST(SplitUrl, SecondByteAtSignInTheAuthorityIsNotTheUserInformationEnd) {
    // "ァ" is 0x83 0x40; its second byte is "@".
    std::optional<UrlParts> parts = SplitUrl(test::Sjis("http://例ァ/"));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->host, test::Sjis("例ァ"));
    parts = SplitUrl(test::Sjis("http://ァ@example.com/"));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->host, "example.com");
}

TEST(SplitUrl, RejectsWhatCannotBeFetched) {
    const char* const rows[] = {
        "",                                          // nothing
        "example.com/index.html",                    // no scheme
        "http:/example.com/",                        // no "://"
        "http:example.com",                          // no "://"
        "mailto:someone@example.com",                // another scheme
        "gopher://example.com/",                     // another scheme
        "file:///etc/passwd",                        // another scheme, no host
        " http://example.com/",                      // a blank before the scheme
        "http://",                                   // empty host
        "http:///path",                              // empty host
        "http://?q",                                 // empty host
        "http://user@/",                             // empty host after the user information
        "http://:8080/",                             // empty host before a port
        "http://example.com:0/",                     // port 0
        "http://example.com:65536/",                 // port beyond 65535
        "http://example.com:99999999999999999999/",  // port far beyond
        "http://example.com:8o/",                    // port not decimal
        "http://example.com:-1/",                    // port not decimal
        "http://example.com:80:81/",                 // two ports
        "http://[::1/",                              // unclosed bracket
        "http://[::1]x/",                            // bytes after the bracket
        "http://[]/",                                // empty IPv6 address
        "http://[example.com]/",                     // not an IPv6 address
        "http://[1:2:3:4:5:6:7:8:9]/",               // nine groups
        "http://[1::2::3]/",                         // two gaps
        "http://[12345::]/",                         // five hex digits
        "http://[::1%25eth0]/",                      // zone identifiers are not taken
        "http://[::1.2.3]/",                         // short IPv4 tail
    };
    for (const char* url : rows) {
        EXPECT_FALSE(SplitUrl(url).has_value()) << url;
    }
}

TEST(SplitUrl, RejectsLineBreaksAndZeroBytesThatWouldBreakTheRequest) {
    EXPECT_FALSE(SplitUrl("http://example.com/a\r\nX-Injected: 1").has_value());
    EXPECT_FALSE(SplitUrl("http://example.com/a\nb").has_value());
    EXPECT_FALSE(SplitUrl("http://exa\rmple.com/").has_value());
    EXPECT_FALSE(SplitUrl(std::string_view("http://example.com/\0x", 21)).has_value());
    EXPECT_TRUE(SplitUrl("http://example.com/a\tb").has_value()) << "other bytes pass";
}

TEST(SplitUrl, EachComponentHoldsAtMost1000Bytes) {
    const std::string k1000(1000, 'a');
    const std::string k1001(1001, 'a');
    // Host.
    EXPECT_TRUE(SplitUrl("http://" + k1000 + "/").has_value());
    EXPECT_FALSE(SplitUrl("http://" + k1001 + "/").has_value());
    // Path.
    EXPECT_TRUE(SplitUrl("http://h/" + std::string(999, 'p')).has_value());
    EXPECT_FALSE(SplitUrl("http://h/" + std::string(1000, 'p')).has_value());
    // Extra information, counted from its "?" (the "/" put in front of it does not count).
    std::optional<UrlParts> parts = SplitUrl("http://h?" + std::string(999, 'q'));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->path.size(), 1001u);
    EXPECT_FALSE(SplitUrl("http://h/?" + std::string(1000, 'q')).has_value());
    EXPECT_FALSE(SplitUrl("http://h/#" + std::string(1000, 'f')).has_value());
    // User name and password.
    EXPECT_TRUE(SplitUrl("http://" + k1000 + ":" + k1000 + "@h/").has_value());
    EXPECT_FALSE(SplitUrl("http://" + k1001 + "@h/").has_value());
    EXPECT_FALSE(SplitUrl("http://u:" + k1001 + "@h/").has_value());
}

TEST(SplitUrl, RejectsUrlsLongerThanTheUrlField) {
    // Every component fits, the whole does not.
    std::string user(1000, 'u');
    std::string path = "/" + std::string(999, 'p');
    std::string url = "http://" + user + "@h" + path;  // 2,009 bytes
    ASSERT_TRUE(SplitUrl(url).has_value());
    url += "?" + std::string(90, 'q');  // 2,100 bytes
    ASSERT_EQ(url.size(), 2100u);
    EXPECT_TRUE(SplitUrl(url).has_value());
    url += "q";
    EXPECT_FALSE(SplitUrl(url).has_value());
    EXPECT_FALSE(SplitUrl("http://h/" + std::string(1 << 20, 'x')).has_value());
}

}  // namespace
}  // namespace velnora::fetch
