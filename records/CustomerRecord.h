#pragma once
// One customer of the register, as held in memory and copied between
// windows. Texts are whole UTF-8 strings; their limits are the database's.

#include <string>

struct CustomerRecord {
    std::string Number;
    std::string Name;
    std::string Sex; // display text when read from the database; "0"/"1" when built for storing
    std::string Age;
    std::string Birthday;
    std::string Phone;
    std::string Email;
    std::string Address;
    std::string Operator;
    std::string Remark;
    std::string Photo;
};
