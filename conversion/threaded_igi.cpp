#include "conversion/threaded_walk.h"

namespace talmo {

template WalkEnd ConvertOnThreads<IgiKind>(const FileToConvert&, IgiWriter&, const WriterContext*, ProgressMeter&,
                                           const ThreadPlan&);

}  // namespace talmo
