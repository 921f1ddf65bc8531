#include "conversion/threaded_walk.h"

namespace talmo {

template WalkEnd ConvertOnThreads<SsdiKind>(const FileToConvert&, SsdiWriter&, ProgressMeter&, const ThreadPlan&);

}  // namespace talmo
