#pragma once
// Addresses carrying a user name and password in the forms they are written in, alone or within
// other text, and each as it may be shown without them: the one table for the tests of
// AddressWithoutUserInfo (platform/AddressText.h) in the updater, which compiles it into itself,
// and in the main program.

struct TAddressForm {
  const char* Address;
  const char* Shown;
};

inline constexpr TAddressForm kAddressForms[] = {
    // A well-formed address loses exactly its user information and keeps its host.
    {"https://u:p@h/", "https://h/"},
    {"sftp://u:p@h/", "sftp://h/"},
    {"HTTPS://ALICE:S3CRET@HOST/X", "HTTPS://HOST/X"},
    {"https://u%40x:p%3A%2F@h/", "https://h/"},
    {"https://alice%3As3cret@host/x", "https://host/x"},
    {"https://u:p%40q@h:8443/a@b?c@d#e@f", "https://h:8443/a@b?c@d#e@f"},
    {"https://user@host#frag@x", "https://host#frag@x"},
    {"https://u:p@[::1]:8443/x", "https://[::1]:8443/x"},
    // Text before the address: a zero-width or a no-break space.
    {"\u200Bhttps://u:p@127.0.0.1/x", "\u200Bhttps://127.0.0.1/x"},
    {"\u00A0https://u:p@127.0.0.1/x", "\u00A0https://127.0.0.1/x"},
    // An address further on in the text, well-formed or not.
    {"https://h/?next=https://u:p@x/y", "https://h/?next=https://x/y"},
    {"https://h/?next=https//alice:s3cret@x/y", "https://h/?next=https//\u2026@x/y"},
    // Not a well-formed address: a damaged "//", a blank, "#", "?" or "/" in the password, an
    // encoded or look-alike "@". Nothing up to the last "@"-like sign is quoted.
    {"https//alice:s3cret@host/x", "https//\u2026@host/x"},
    {"https:://alice:s3cret@host/x", "https:://\u2026@host/x"},
    {"https ://alice:s3cret@host/x", "https ://\u2026@host/x"},
    {"https;//alice:s3cret@host/x", "https;//\u2026@host/x"},
    {"HTTPS;//ALICE:S3CRET@HOST/X", "HTTPS;//\u2026@HOST/X"},
    {"https:/u:p@h/", "https:/\u2026@h/"},
    {"https:u:p@h/", "https:\u2026@h/"},
    {"ftp:u:p@h/", "ftp:\u2026@h/"},
    {"HTTPS:\\\\u:p@h\\x", "HTTPS:\\\\\u2026@h\\x"},
    {"https:///u:p@h/", "https:///\u2026@h/"},
    {"//u:p@h/x", "//\u2026@h/x"},
    {"u:p@h/x", "\u2026@h/x"},
    {"https:/u:p@[fe80::1%25eth0]/x", "https:/\u2026@[fe80::1%25eth0]/x"},
    {"https://alice:s3\tcret#@host/x", "https://\u2026@host/x"},
    {"https://alice:s3cret#\n@host/x", "https://\u2026@host/x"},
    {"https://alice:s3 cret?@host/x", "https://\u2026@host/x"},
    {"https://alice:s3cret/ @host/x", "https://\u2026@host/x"},
    {"https://u:se@cret@exa mple.com/a@b", "https://\u2026@b"},
    {"https://u:p#1@127.0.0.1/x", "https://\u2026@127.0.0.1/x"},
    {"https://u:p?1@127.0.0.1/x", "https://\u2026@127.0.0.1/x"},
    {"https://u:p/1@127.0.0.1:8443/x", "https://\u2026@127.0.0.1:8443/x"},
    {"https:/u:p#1@h/x", "https:/\u2026@h/x"},
    {"u:p/1@h/x", "\u2026@h/x"},
    {"https://alice:s3cret%40host/x", "https://\u2026%40host/x"},
    {"https://alice%3As3cret%40host/x", "https://\u2026%40host/x"},
    {"https://alice:s3cret\uFF20host/x", "https://\u2026\uFF20host/x"},
    {"https://alice:s3cret\uFE6Bhost/x", "https://\u2026\uFE6Bhost/x"},
    {"<https://u:p@127.0.0.1/x>", "<https://\u2026@127.0.0.1/x>"},
    {"\"https://u:p@127.0.0.1/x\"", "\"https://\u2026@127.0.0.1/x\""},
    {"<https://u:p#1@h/x>", "<https://\u2026@h/x>"},
    {"\"u:p@h/x\"", "\"\u2026@h/x\""},
    {"URL=https://u:p@h/x", "\u2026@h/x"},
    {"see https://h/a@b", "\u2026@b"},
    {"https:/h/path@x", "https:/\u2026@x"},
    {"?q=a@b", "\u2026@b"},
    // Nothing to remove: an "@" only after the authority, or none at all.
    {"https://h/path@x", "https://h/path@x"},
    {"https://h?q=a@b", "https://h?q=a@b"},
    {"https://[::1]/a@b", "https://[::1]/a@b"},
    {"https://h:8443#a@b", "https://h:8443#a@b"},
    {"https://h/", "https://h/"},
    {"https//host/x y", "https//host/x y"},
    {"", ""},
};
