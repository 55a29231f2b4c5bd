/*
 * Keeps results while the customer number stays the same; Clear resets that number too, so it is
 * set afterwards.
 */
#include "shell/ExamFindings.h"

void ExamFindingsRecord::Clear() {
    *this = ExamFindingsRecord{};
}

void ExamFindingsRecord::BeginExaminationFor(const std::string& customerNumber) {
    if (CustomerNumber && *CustomerNumber == customerNumber)
        return;
    Clear();
    CustomerNumber = customerNumber;
}
