#pragma once
// One entry of the detection knowledge base in the current language, as
// held in memory and copied between windows. Texts are whole UTF-8
// strings; their limits are the database's (it refuses a longer text).

#include <cstdint>
#include <string>

namespace records {

struct KnowledgeRecord {
    int category = 0;    // detection category 0..4
    std::string type;    // the symptom type's name
    std::string jielun;  // conclusion
    std::string yuanyin; // causes (lines separated by "\r\n" or "\n")
    std::string jianyi;  // advice
    std::string wentitu; // problem picture as stored (KnowledgePicturePath resolves it)
    // The row it was read from and its version then (0: not read from the
    // store; a change then goes to the first row of its type).
    std::int64_t key = 0;
    std::int64_t version = 0;
};

} // namespace records
