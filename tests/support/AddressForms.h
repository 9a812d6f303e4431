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
    {"https://u:p@h/", "https://h/"},
    {"https:/u:p@h/", "https:/h/"},
    {"https:u:p@h/", "https:h/"},
    {"HTTPS:\\\\u:p@h\\x", "HTTPS:\\\\h\\x"},
    {"https:///u:p@h/", "https:///h/"},
    {"//u:p@h/x", "//h/x"},
    {"u:p@h/x", "h/x"},
    {"ftp:u:p@h/", "ftp:h/"},
    {"sftp://u:p@h/", "sftp://h/"},
    {"https://u%40x:p%3A%2F@h/", "https://h/"},
    {"https://u:p%40q@h:8443/a@b?c@d#e@f", "https://h:8443/a@b?c@d#e@f"},
    {"https://u:se@cret@exa mple.com/a@b", "https://exa mple.com/a@b"},
    {"https://user@host#frag@x", "https://host#frag@x"},
    {"https://u:p@[::1]:8443/x", "https://[::1]:8443/x"},
    {"https:/u:p@[fe80::1%25eth0]/x", "https:/[fe80::1%25eth0]/x"},
    // Text before the address: an angle bracket, a quote, a zero-width or a no-break space.
    {"<https://u:p@127.0.0.1/x>", "<https://127.0.0.1/x>"},
    {"\"https://u:p@127.0.0.1/x\"", "\"https://127.0.0.1/x\""},
    {"\u200Bhttps://u:p@127.0.0.1/x", "\u200Bhttps://127.0.0.1/x"},
    {"\u00A0https://u:p@127.0.0.1/x", "\u00A0https://127.0.0.1/x"},
    {"\"u:p@h/x\"", "\"h/x\""},
    {"URL=https://u:p@h/x", "URL=https://h/x"},
    {"see https://u:p@h/a@b", "see https://h/a@b"},
    // An address further on in the text.
    {"https://h/?next=https://u:p@x/y", "https://h/?next=https://x/y"},
    // A password holding an unencoded "#", "?" or "/", which ends the authority early.
    {"https://u:p#1@127.0.0.1/x", "https://127.0.0.1/x"},
    {"https://u:p?1@127.0.0.1/x", "https://127.0.0.1/x"},
    {"https://u:p/1@127.0.0.1:8443/x", "https://127.0.0.1:8443/x"},
    {"https:/u:p#1@h/x", "https:/h/x"},
    {"<https://u:p#1@h/x>", "<https://h/x>"},
    {"u:p/1@h/x", "h/x"},
    // Nothing to remove: an "@" only after the authority.
    {"https://h/path@x", "https://h/path@x"},
    {"https:/h/path@x", "https:/h/path@x"},
    {"https://h?q=a@b", "https://h?q=a@b"},
    {"https://[::1]/a@b", "https://[::1]/a@b"},
    {"https://h/", "https://h/"},
    {"https://h:8443#a@b", "https://h:8443#a@b"},
    {"see https://h/a@b", "see https://h/a@b"},
    {"?q=a@b", "?q=a@b"},
    {"", ""},
};
