// Helpers of Emscripten's own library that SDL's sound code calls by name from
// its inline JavaScript: the linker cannot see those calls, so this entry,
// called once by the game's main (web/WebMain.cpp), keeps them in.
mergeInto(LibraryManager.library, {
  spider_web_library_keep__deps: ['$autoResumeAudioContext', '$dynCall'],
  spider_web_library_keep: function () {},
});
