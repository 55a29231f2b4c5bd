#pragma once
// The current customer's picture folder and the picture the tools work on,
// fixed when an examination window opens.

struct CustomerRecord;

namespace exam {

// Sets theApp.CustomerFolder (creating the folder): for a customer chosen
// in the register "<safe name>_<Number>" under the image root, so two
// customers of the same name never share pictures and no name leads out of
// the root; "Guest" for the default customer. For a chosen customer the
// last of the folder's ".bmp" files in name order becomes
// theApp.SelectedPicture; otherwise SelectedPicture is left as it was.
void SetUpCustomerFolder(const CustomerRecord& customer, bool chosen);

} // namespace exam
