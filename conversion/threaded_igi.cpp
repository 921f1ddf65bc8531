#include "conversion/threaded_walk.h"

namespace talmo {

template WalkEnd ConvertOnThreads<IgiKind>(const FileToConvert&, IgiWriter&, ProgressMeter&, const ThreadPlan&);

}  // namespace talmo
