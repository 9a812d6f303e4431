#pragma once
// Address texts in the forms they are written in, with what ShownAddress (platform/AddressText.h)
// shows of each once parsed: the one table for its tests in the updater, which compiles it into
// itself, and in the main program. Only the scheme, host, port and path are ever shown; a text
// that is not an address with a scheme and a host shows nothing ("").

struct TAddressForm {
  const char* Address;
  const char* Shown;
};

inline constexpr TAddressForm kAddressForms[] = {
    // User information, query and fragment are never shown, whatever they hold.
    {"https://u:p@h/", "https://h/"},
    {"sftp://u:p@h/", "sftp://h/"},
    {"HTTPS://ALICE:S3CRET@HOST/X", "https://host/X"},
    {"https://u%40x:p%3A%2F@h/", "https://h/"},
    {"https://u:p%40q@h:8443/a@b?c@d#e@f", "https://h:8443/a@b"},
    {"https://user@host#frag@x", "https://host"},
    {"https://u:p@[::1]:8443/x", "https://[::1]:8443/x"},
    {"http://host/x?next=ssh://bob:pw2@h/", "http://host/x"},
    {"http://host/x?next=git://bob:pw2@h/", "http://host/x"},
    {"http://host/x?next=ldap://bob:pw2@h/", "http://host/x"},
    {"http://host/x?next=smb://bob:pw2@h/", "http://host/x"},
    {"http://host/x?next=ws://bob:pw2@h/", "http://host/x"},
    {"http://host/x?next=svn+ssh://bob:pw2@h/", "http://host/x"},
    {"http://host/x?next=file://bob:pw2@h/", "http://host/x"},
    {"http://host/x?next=hxxps://bob:pw2@h/", "http://host/x"},
    {"http://host/x?next=//bob:pw2@h/", "http://host/x"},
    {"http://host/x#next=https://bob:pw2@h/", "http://host/x"},
    {"https://h/Veroq_Std_Setup.exe?token=abc#frag=uafrag1", "https://h/Veroq_Std_Setup.exe"},
    {"http://host:8080", "http://host:8080"},
    // The path shows its visible letters decoded and everything else encoded as it was.
    {"https://h/%D8%B4%D8%AC%D8%B1%D8%A9.exe", "https://h/\u0634\u062C\u0631\u0629.exe"},
    {"https://h/a%2Fb%20c%25", "https://h/a%2Fb%20c%25"},
    {"https://h/%E2%80%8Bx%C2%ADy%EF%BB%BFz%E2%81%AA%EF%BF%B9",
     "https://h/%E2%80%8Bx%C2%ADy%EF%BB%BFz%E2%81%AA%EF%BF%B9"},
    {"https://h/%F3%A0%80%A0%EF%B8%8F", "https://h/%F3%A0%80%A0%EF%B8%8F"},
    {"https://h/%FF%C3", "https://h/%FF%C3"},
    // Not an address with a scheme and a host: nothing is quoted.
    {"//bob:pw2@h/", ""},
    {"https:/u:p@h/", ""},
    {"https:u:p@h/", ""},
    {"https//alice:s3cret@host/x", ""},
    {"https ://alice:s3cret@host/x", ""},
    {"https://alice:s3 cret?@host/x", ""},
    {"https://u:p#1@127.0.0.1/x", ""},
    {"https://u:p/1@127.0.0.1:8443/x", ""},
    {"https://alice:s3cret%40host/x", ""},
    {"https://u:se@cret@exa mple.com/a@b", ""},
    {"<https://u:p@127.0.0.1/x>", ""},
    {"\u200Bhttps://u:p@127.0.0.1/x", ""},
    {"u:p@h/x", ""},
    {"mailto:bob@h", ""},
    {"file:///etc/passwd", ""},
    {"", ""},
};
