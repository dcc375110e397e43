# Writes the man page OUT from the usage text of the built program HORROR (horror --help and
# horror --version): cmake -DHORROR=... -DOUT=... -P ManPage.cmake
execute_process(COMMAND ${HORROR} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${HORROR} --help failed: ${failed}")
endif()
execute_process(COMMAND ${HORROR} --version OUTPUT_VARIABLE version RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${HORROR} --version failed: ${failed}")
endif()
string(STRIP "${version}" version)

# roff reads a backslash as an escape and a line starting with a dot or a quote as a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
# The first line ("usage: horror [options]") is the synopsis; the rest is kept as it is laid out.
string(REGEX REPLACE "^usage: [^\n]*\n\n?" "" options "${help}")

file(WRITE ${OUT} ".TH HORROR 6 \"\" \"${version}\" \"Games\"
.SH NAME
horror \\- a first-person horror shooter for phones, on the desktop
.SH SYNOPSIS
.B horror
[\\fIoptions\\fR]
.SH DESCRIPTION
Without options, opens the game's window on the splash screen (where there is no display it says
so and runs headless). The game's levels, settings and fonts are read from share/horror beside the
bin folder of the program, unless \\fB\\-\\-content\\fR names another content folder.
Progress is kept in $XDG_DATA_HOME/horror, else $HOME/.local/share/horror.
.SH OPTIONS
.nf
${options}.fi
.SH EXIT STATUS
0 when the run went through; 1 when it could not end in order (its progress not saved, a
screenshot or recording not written); 2 for a command line, input script, settings file, data
folder, content folder or output place that cannot be used, refused before the first frame;
128 plus the signal's number when stopped by a signal (130 for Ctrl\\-C).
.SH FILES
.TP
.I share/horror/levels/
the level files (see \\fB\\-\\-check\\-level\\fR)
.TP
.I share/horror/services.json
the outside services' settings
")
