#include "conversion/threaded_walk.h"

namespace talmo {

template WalkEnd ConvertOnThreads<SsdiKind>(const FileToConvert&, SsdiWriter&, const WriterContext*, ProgressMeter&,
                                            const ThreadPlan&);

}  // namespace talmo
