#include "app/VisitKeeping.h"

#include "records/RecordFiles.h"
#include "shell/Boxes.h"
#include "shell/Language.h"

namespace app {

std::unique_ptr<session::VisitRecorder> VisitKeeping::Record(session::ExamSession& session) {
    if (!session.CustomerChosen() || !Store())
        return nullptr;
    // What changed since the last visit: the overall report reads them.
    if (records::StoreValue<std::vector<records::Visit>> earlier =
            store_->VisitsOf(session.Customer().Number);
        earlier.Ok())
        session.SetEarlierVisits(std::move(earlier.value));
    auto recorder = std::make_unique<session::VisitRecorder>(session, *store_);
    QObject::connect(recorder.get(), &session::VisitRecorder::writeFailed, recorder.get(),
                     [] { ShowTip(GetLangText("IDS_VISIT_NOT_STORED")); });
    return recorder;
}

records::VisitStore* VisitKeeping::Store() {
    if (!store_ || !store_->IsOpen())
        store_ = records::OpenVisitStore();
    return store_.get();
}

} // namespace app
