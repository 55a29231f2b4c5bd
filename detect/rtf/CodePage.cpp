#include "detect/rtf/CodePage.h"

#include <cerrno>
#include <iconv.h>

namespace detect {

namespace {

struct CodePageName {
    int codePage;
    const char* iconvName;
};

// Windows code pages as glibc's iconv names them.
constexpr CodePageName kCodePages[] = {
    {437, "CP437"},    {850, "CP850"},     {852, "CP852"},   {866, "CP866"},   {874, "CP874"},
    {932, "CP932"},    {936, "CP936"},     {949, "CP949"},   {950, "CP950"},   {1250, "CP1250"},
    {1251, "CP1251"},  {1252, "CP1252"},   {1253, "CP1253"}, {1254, "CP1254"}, {1255, "CP1255"},
    {1256, "CP1256"},  {1257, "CP1257"},   {1258, "CP1258"}, {1361, "JOHAB"},  {10000, "MACINTOSH"},
    {20936, "GB2312"}, {54936, "GB18030"}, {65001, "UTF-8"},
};

const char* IconvName(int codePage) {
    for (const auto& cp : kCodePages)
        if (cp.codePage == codePage)
            return cp.iconvName;
    return nullptr;
}

constexpr char16_t kReplacement = 0xFFFD;

} // namespace

int CodePageOfCharset(int charset) {
    switch (charset) {
    case 2: // symbol: the bytes are the font's own, read them as Latin
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254: // PC 437
    case 255: // OEM
        return 437;
    default: // 0 (ANSI), 1 (default) and anything else: the document's code page
        return 0;
    }
}

bool IsKnownCodePage(int codePage) {
    return IconvName(codePage) != nullptr;
}

CodePageDecoder::~CodePageDecoder() {
    for (auto& [codePage, cd] : converters_)
        if (cd)
            iconv_close(static_cast<iconv_t>(cd));
}

void* CodePageDecoder::Converter(int codePage) {
    auto it = converters_.find(codePage);
    if (it != converters_.end())
        return it->second;
    void* cd = nullptr;
    if (const char* name = IconvName(codePage)) {
        iconv_t opened = iconv_open("UTF-16LE", name);
        if (opened != reinterpret_cast<iconv_t>(-1))
            cd = opened;
    }
    converters_.emplace(codePage, cd);
    return cd;
}

size_t CodePageDecoder::Decode(int codePage, std::string_view bytes, QString& out, bool atEnd) {
    // Plain ASCII reads alike in every code page we know: no converter needed.
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        out += QLatin1StringView(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return 0;
    }

    void* handle = Converter(IsKnownCodePage(codePage) ? codePage : 1252);
    if (!handle) {
        // No converter at all: keep ASCII, mark the rest.
        for (char c : bytes)
            out += static_cast<unsigned char>(c) < 0x80 ? QChar(c) : QChar(kReplacement);
        return 0;
    }
    iconv_t cd = static_cast<iconv_t>(handle);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);

    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char16_t buffer[1024];
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof buffer;
        size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        int error = done == static_cast<size_t>(-1) ? errno : 0;
        qsizetype units = static_cast<qsizetype>((sizeof buffer - outLeft) / sizeof(char16_t));
        out += QStringView(buffer, units);
        if (error == EILSEQ) {
            out += QChar(kReplacement);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else if (error == EINVAL) {
            // A character cut off at the end: its rest may come next time.
            if (!atEnd)
                return inLeft;
            out += QChar(kReplacement);
            break;
        } else if (error != 0 && error != E2BIG) {
            out += QChar(kReplacement);
            break;
        }
    }
    return 0;
}

} // namespace detect
