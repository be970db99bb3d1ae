# Writes the window's layout (a JSON text, resources/unit1.json) as a C++
# source that defines the function returning it as a TLayout (form/layout.h):
# the program reads no JSON when it runs. The build runs it (form/CMakeLists.txt,
# torvik_layout_source):
#
#   cmake -DLAYOUT=unit1.json -DOUTPUT=unit1_layout.cpp -DFUNCTION=Unit1Layout -P unit1_layout.cmake
#
# A layout that is not one stops the build with a message that names the
# member at fault: a text that is not JSON, a window (Form1) that is not an
# object, no controls, a control's class that the window has no kind for, or a
# member of the wrong type (numbers are whole numbers). Members the window does
# not use are left alone; a missing one takes its default (form/layout.h's).
# The text is read by CMake's own JSON reader (string(JSON)), which also takes
# a comma before a closing bracket and ignores anything after the layout's
# closing brace.
cmake_minimum_required(VERSION 3.25)

foreach(argument LAYOUT OUTPUT FUNCTION)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "unit1_layout.cmake: -D${argument}=... is missing")
  endif()
endforeach()

function(refuse what)
  message(FATAL_ERROR "The window's layout ${LAYOUT} is not one: ${what}")
endfunction()

file(READ "${LAYOUT}" json)
string(JSON root_type ERROR_VARIABLE error TYPE "${json}")
if(error)
  refuse("it is not JSON (${error})")
endif()
if(NOT root_type STREQUAL "OBJECT")
  refuse("it is a JSON ${root_type}, not an object")
endif()

# A text as a C++ string literal (UTF-8 as it is; quotes, backslashes, question
# marks and control characters escaped, these in octal, which takes no
# following digit).
function(cxx_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "?" "\\?" text "${text}")  # no trigraph warning from "??="
  foreach(code RANGE 1 31)
    string(ASCII ${code} character)
    math(EXPR high "${code} / 64")
    math(EXPR middle "${code} % 64 / 8")
    math(EXPR low "${code} % 8")
    string(REPLACE "${character}" "\\${high}${middle}${low}" text "${text}")
  endforeach()
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The member at the path (ARGN) as C++, of the given type (STRING, NUMBER:
# a whole number, or BOOLEAN), or `default` when there is none.
function(member out type default)
  string(JSON found ERROR_VARIABLE missing TYPE "${json}" ${ARGN})
  if(missing)
    set(${out} "${default}" PARENT_SCOPE)
    return()
  endif()
  string(JOIN " " where ${ARGN})
  if(NOT found STREQUAL type)
    refuse("${where} is of the type ${found}, not ${type}")
  endif()
  string(JSON value GET "${json}" ${ARGN})
  if(type STREQUAL "STRING")
    cxx_string(value "${value}")
  elseif(type STREQUAL "NUMBER")
    if(NOT value MATCHES "^-?[0-9]+$")
      refuse("${where} is ${value}, not a whole number")
    endif()
  elseif(value)
    set(value true)
  else()
    set(value false)
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The length of the array at the path (ARGN): 0 when there is none.
function(array_length out)
  string(JSON found ERROR_VARIABLE missing TYPE "${json}" ${ARGN})
  if(missing)
    set(${out} 0 PARENT_SCOPE)
    return()
  endif()
  if(NOT found STREQUAL "ARRAY")
    string(JOIN " " where ${ARGN})
    refuse("${where} is of the type ${found}, not ARRAY")
  endif()
  string(JSON length LENGTH "${json}" ${ARGN})
  set(${out} ${length} PARENT_SCOPE)
endfunction()

# Left, Top, Width and Height of the object at the path (ARGN), as a TBounds.
function(bounds out)
  set(sides)
  foreach(side Left Top Width Height)
    member(value NUMBER 0 ${ARGN} ${side})
    list(APPEND sides ${value})
  endforeach()
  list(JOIN sides ", " sides)
  set(${out} "{${sides}}" PARENT_SCOPE)
endfunction()

# The window.
string(JSON form_type ERROR_VARIABLE missing TYPE "${json}" Form1)
if(missing OR NOT form_type STREQUAL "OBJECT")
  refuse("it has no window (an object Form1)")
endif()
bounds(form_bounds Form1)
member(form_caption STRING "\"\"" Form1 Caption)
member(font_name STRING "\"\"" Form1 Font Name)
member(font_height NUMBER 0 Form1 Font Height)
math(EXPR font_height "-(${font_height})")  # the layout's −12 is a 12-px character height
member(form_hint STRING "\"\"" Form1 Hint)

# The controls, by their class's kind (TControlKind).
set(kinds TImage Image TLabel Label TStringGrid StringGrid TBitBtn BitBtn TEdit Edit TCheckBox CheckBox)
array_length(control_count Controls)
if(control_count EQUAL 0)
  refuse("it has no controls (an array Controls)")
endif()
set(controls "")
math(EXPR last "${control_count} - 1")
foreach(i RANGE ${last})
  set(at Controls ${i})
  member(name STRING "\"\"" ${at} Name)
  string(JSON class ERROR_VARIABLE missing GET "${json}" ${at} Class)
  if(missing)
    set(class "")
  endif()
  list(FIND kinds "${class}" k)
  math(EXPR odd "${k} % 2")
  if(k LESS 0 OR odd)
    refuse("control ${i} (${name}) is of the class '${class}', which the window has no kind for")
  endif()
  math(EXPR k "${k} + 1")
  list(GET kinds ${k} kind)
  bounds(control_bounds ${at})
  member(caption STRING "\"\"" ${at} Caption)
  member(focus STRING "\"\"" ${at} FocusControl)
  member(hint STRING "\"\"" ${at} Hint)
  member(text STRING "\"\"" ${at} Text)
  member(picture STRING "\"\"" ${at} Picture)
  member(glyph STRING "\"\"" ${at} Glyph)
  member(num_glyphs NUMBER 1 ${at} NumGlyphs)
  member(drag_mode STRING "\"\"" ${at} DragMode)
  if(drag_mode STREQUAL "\"dmAutomatic\"")
    set(drag true)
  else()
    set(drag false)
  endif()
  member(default BOOLEAN false ${at} Default)
  member(checked BOOLEAN false ${at} Checked)
  member(col_count NUMBER 0 ${at} ColCount)
  member(row_count NUMBER 0 ${at} RowCount)
  member(col_width NUMBER 0 ${at} DefaultColWidth)
  member(row_height NUMBER 0 ${at} DefaultRowHeight)
  string(APPEND controls
    "            {.Name = ${name}, .Kind = TControlKind::${kind}, .Bounds = ${control_bounds},\n"
    "             .Caption = ${caption}, .FocusControl = ${focus}, .Hint = ${hint}, .Text = ${text},\n"
    "             .Picture = ${picture}, .Glyph = ${glyph}, .NumGlyphs = ${num_glyphs}, .DragAutomatic = ${drag},\n"
    "             .Default = ${default}, .Checked = ${checked}, .ColCount = ${col_count}, .RowCount = ${row_count},\n"
    "             .DefaultColWidth = ${col_width}, .DefaultRowHeight = ${row_height}},\n")
endforeach()

# The tab order, by name.
array_length(tab_count TabOrder)
set(tab_order "")
if(tab_count GREATER 0)
  math(EXPR last "${tab_count} - 1")
  foreach(i RANGE ${last})
    member(name STRING "\"\"" TabOrder ${i})
    string(APPEND tab_order "${name}, ")
  endforeach()
endif()

member(timer_enabled BOOLEAN false Timer1 Enabled)

# The pop-up menu.
array_length(item_count PopupControll)
set(menu "")
if(item_count GREATER 0)
  math(EXPR last "${item_count} - 1")
  foreach(i RANGE ${last})
    member(name STRING "\"\"" PopupControll ${i} Name)
    member(caption STRING "\"\"" PopupControll ${i} Caption)
    member(enabled BOOLEAN true PopupControll ${i} Enabled)
    string(APPEND menu "            {.Name = ${name}, .Caption = ${caption}, .Enabled = ${enabled}},\n")
  endforeach()
endif()

cmake_path(GET LAYOUT FILENAME layout_name)
file(WRITE "${OUTPUT}"
  "// The window's layout, written by form/unit1_layout.cmake from ${layout_name}\n"
  "// when the program was built: change the layout, not this.\n"
  "#include \"layout.h\"\n"
  "\n"
  "const TLayout& ${FUNCTION}() {\n"
  "    static const TLayout layout{\n"
  "        .Bounds = ${form_bounds},\n"
  "        .Caption = ${form_caption},\n"
  "        .FontName = ${font_name},\n"
  "        .FontHeight = ${font_height},\n"
  "        .Hint = ${form_hint},\n"
  "        .Controls = {\n"
  "${controls}"
  "        },\n"
  "        .TabOrder = {${tab_order}},\n"
  "        .Timer1Enabled = ${timer_enabled},\n"
  "        .PopupControll = {\n"
  "${menu}"
  "        },\n"
  "    };\n"
  "    return layout;\n"
  "}\n")
