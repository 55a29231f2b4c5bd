// Connection strings are read by libpq itself (PQconninfoParse), so the
// keyword and URI forms and their quoting are understood exactly as the
// connection will understand them; only text libpq cannot read is scrubbed
// by pattern.
#include "records/ServerAddress.h"

#include <libpq-fe.h>

#include <memory>
#include <regex>

namespace records {

namespace {

struct OptionsDeleter {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsDeleter>;

Options Parse(std::string_view address) {
    char* error = nullptr;
    Options options(PQconninfoParse(std::string(address).c_str(), &error));
    PQfreemem(error);
    return options;
}

} // namespace

bool IsServerAddress(std::string_view address) {
    return !address.empty() && Parse(address) != nullptr;
}

bool HasPassword(std::string_view address) {
    if (Options options = Parse(address)) {
        for (PQconninfoOption* o = options.get(); o->keyword; ++o)
            if (std::string_view(o->keyword) == "password" && o->val && *o->val)
                return true;
        return false;
    }
    return ScrubbedText(address) != address;
}

std::string ScrubbedText(std::string_view text) {
    // "password = value" (quoted or not) and "scheme://user:secret@".
    static const std::regex keyword(R"((password\s*=\s*)('([^'\\]|\\.)*'|[^\s&]+))",
                                    std::regex::icase);
    static const std::regex userInfo(R"((://[^:/@\s]*:)[^@/\s]*@)");
    std::string out = std::regex_replace(std::string(text), keyword, "$1***");
    return std::regex_replace(out, userInfo, "$1***@");
}

std::string ScrubbedServerAddress(std::string_view address) {
    return ScrubbedText(address);
}

} // namespace records
