#pragma once
// One product of the catalogue, as held in memory and copied between
// windows (and handed to the report window by the picker). Texts are whole
// UTF-8 strings; their limits are the database's.

#include <string>

struct ProductRecord {
    std::string Number;
    std::string Type;
    std::string Name;
    std::string Model;
    std::string Price;
    std::string Function;
    std::string Course;
    std::string Photo;
};
