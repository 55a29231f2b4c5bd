#include "exam/CustomerFolder.h"

#include "platform/Paths.h"
#include "platform/SafeFileName.h"
#include "records/CustomerRecord.h"
#include "shell/VelarixApp.h"

namespace exam {

void SetUpCustomerFolder(const CustomerRecord& customer, bool chosen) {
    if (!chosen) {
        theApp.CustomerFolder = platform::JoinPath(theApp.GuestImageRoot, "Guest");
        platform::MakeDirectory(theApp.CustomerFolder);
        return;
    }
    theApp.CustomerFolder = platform::JoinPath(
        theApp.GuestImageRoot, platform::RecordFileStem(customer.Name, customer.Number));
    platform::MakeDirectory(theApp.CustomerFolder);
    const auto pictures = platform::ListFiles(theApp.CustomerFolder, ".bmp");
    if (!pictures.empty())
        theApp.SelectedPicture = pictures.back();
}

} // namespace exam
