# talmo_include_root(TARGET): the include root a folder's library passes on
# to what links it, so that a file can include only the folders its library
# links and a wrong include does not compile.
#
# Every file includes a header by its folder from the top of the tree
# ("text/fit_text.h"). Giving every library the top of the tree would let
# it include any folder; instead each library gets a directory of its own,
# build/include/<target>/, holding a single entry named after its folder
# (tests/support for talmo_test_support) that links to the folder in the
# source tree. The library adds that root PUBLIC: it sees its own folder,
# the libraries it links see theirs, and CMake passes a root on exactly as
# far as the links pass on, so a header that includes a privately linked
# folder fails to compile for whoever includes it. The link is made at
# configure time and points at the sources, so an edited header needs no
# copy.
function(talmo_include_root target)
  get_target_property(source_dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${source_dir})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${source_dir} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
