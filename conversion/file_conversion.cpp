#include "conversion/file_conversion.h"

#include "conversion/input_lines.h"
#include "conversion/progress_meter.h"
#include "conversion/record_kinds.h"
#include "conversion/threaded_conversion.h"
#include "input/input_channel.h"
#include "platform/file_system.h"
#include "platform/path_rules.h"

namespace talmo {

namespace {

template <typename Kind>
ConversionResult Convert(const FileToConvert& file, typename Kind::Writer& writer) {
  const Settings& settings = file.settings;
  file.progress.Converting(
      {file.input_file_name, file.output_name, Kind::kIndexKind, settings.DuplicateSpouses, file.input.InputSize()});
  if (BeginsWithHeader(settings)) writer.WriteHeader();

  // A value of a Unicode output never ends in half a character.
  file.input.CutLongLines(WritesUnicode(settings.OutputType), file.characters);
  ProgressMeter meter(file.progress);
  // The stop is asked after every line: a file that can be stopped is
  // walked line by line, and the processors are not even counted for it;
  // so is a file whose library makes it (config/output_formats.h).
  const ThreadPlan plan = file.stop.CanStop() || MakesItsOwnFile(settings.OutputType) || file.source_columns != nullptr
                              ? ThreadPlan{}
                          : file.plan != nullptr ? *file.plan
                                                 : BatchPlan(file.input.InputSize());
  ConversionResult result;
  if (plan.threads > 0) {
    const WalkEnd end = ConvertOnThreads<Kind>(file, writer, meter, plan);
    result.stopped = end == WalkEnd::kStopped;
  } else {
    typename Kind::RecordOutput output = Kind::MakeOutput(writer, settings, meter.Counts());
    InputLines lines = file.source_columns != nullptr ? InputLines(file.input, file.stop, meter, *file.source_columns)
                                                      : InputLines(file.input, file.stop, meter);
    typename Kind::template Rules<InputLines> rules(lines, output);
    result.stopped = !rules.Start() || rules.Run() == WalkEnd::kStopped;
    lines.Show();
  }
  result.counts = meter.Counts();
  return result;
}

template <typename Kind>
ConversionResult ConvertWithItsWriter(const FileToConvert& file) {
  WriterContext context{file.output, file.settings, file.clock, file.notes, file.characters};
  context.host_path = MakesItsOwnFile(file.settings.OutputType) ? file.output_host_path : std::string_view();
  context.output_name = file.output_name;
  context.fs = file.fs;
  context.source = file.input_file_name;
  context.source_columns = file.source_columns;
  std::unique_ptr<typename Kind::Writer> writer = Kind::MakeWriter(file.writers, context);
  const ConversionResult result = Convert<Kind>(file, *writer);
  // The file ends here, also when it was stopped before its trailer; a
  // library's file may take a while, which the user is told.
  if (MakesItsOwnFile(file.settings.OutputType)) file.progress.Closing(FileNamePart(file.output_name));
  writer->Finish();
  return result;
}

}  // namespace

ConversionResult ConvertIgi(const FileToConvert& file, IgiWriter& writer) { return Convert<IgiKind>(file, writer); }
ConversionResult ConvertSsdi(const FileToConvert& file, SsdiWriter& writer) { return Convert<SsdiKind>(file, writer); }

ConversionResult ConvertFile(const FileToConvert& file) {
  return file.kind == IndexKind::SSDI ? ConvertWithItsWriter<SsdiKind>(file) : ConvertWithItsWriter<IgiKind>(file);
}

}  // namespace talmo
