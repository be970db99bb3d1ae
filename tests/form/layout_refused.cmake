# The build's layout writer (form/unit1_layout.cmake) on layouts that are not
# one: each stops it (a failing command, so a failing build) with a message
# naming the fault, and writes no source. A layout that is one goes through,
# so a refusal is the layout's fault, not the test's.
#   cmake -DSCRIPT=form/unit1_layout.cmake -DSCRATCH=dir -P layout_refused.cmake
cmake_minimum_required(VERSION 3.25)

set(good_form [=["Form1": {"Left": 0, "Top": 0, "Width": 10, "Height": 10, "Font": {"Name": "A", "Height": -12}}]=])
set(good_control [=[{"Name": "L", "Class": "TLabel", "Left": 1, "Top": 2, "Width": 3, "Height": 4}]=])

# name, layout, what the message says (a regular expression); one case after another.
set(cases
  not_json         [=[{"Form1": {]=]
                   "is not JSON"
  bad_escape       [=[{"Form1": {"Caption": "\u12G4"}, "Controls": []}]=]
                   "is not JSON"
  not_closed       [=[{"Form1": {"Caption": "open}, "Controls": []}]=]
                   "is not JSON"
  bare_word        [=[{"Form1": nul, "Controls": []}]=]
                   "is not JSON"
  an_array         [=[[1, 2]]=]
                   "is a JSON ARRAY, not an object"
  no_window        "{\"Controls\": [${good_control}]}"
                   "has no window \\(an object Form1\\)"
  window_a_number  "{\"Form1\": 3, \"Controls\": [${good_control}]}"
                   "has no window \\(an object Form1\\)"
  no_controls      "{${good_form}, \"Controls\": []}"
                   "has no controls"
  controls_missing "{${good_form}}"
                   "has no controls"
  controls_object  "{${good_form}, \"Controls\": {}}"
                   "Controls is of the type OBJECT, not ARRAY"
  unknown_class    "{${good_form}, \"Controls\": [{\"Name\": \"Shape1\", \"Class\": \"TShape\"}]}"
                   "control 0 \\(\"Shape1\"\\) is of the class 'TShape', which the window has no kind for"
  a_kinds_name     "{${good_form}, \"Controls\": [${good_control}, {\"Name\": \"I\", \"Class\": \"Image\"}]}"
                   "control 1 \\(\"I\"\\) is of the class 'Image'"
  no_class         "{${good_form}, \"Controls\": [{\"Name\": \"N\"}]}"
                   "control 0 \\(\"N\"\\) is of the class ''"
  left_a_string    "{${good_form}, \"Controls\": [{\"Name\": \"L\", \"Class\": \"TLabel\", \"Left\": \"10\"}]}"
                   "Controls 0 Left is of the type STRING, not NUMBER"
  width_a_fraction "{${good_form}, \"Controls\": [{\"Name\": \"L\", \"Class\": \"TLabel\", \"Width\": 1.5}]}"
                   "Controls 0 Width is 1.5, not a whole number"
  checked_a_word   "{${good_form}, \"Controls\": [{\"Name\": \"C\", \"Class\": \"TCheckBox\", \"Checked\": \"yes\"}]}"
                   "Controls 0 Checked is of the type STRING, not BOOLEAN"
  caption_a_number "{\"Form1\": {\"Caption\": 7}, \"Controls\": [${good_control}]}"
                   "Form1 Caption is of the type NUMBER, not STRING"
  menu_an_object   "{${good_form}, \"Controls\": [${good_control}], \"PopupControll\": {}}"
                   "PopupControll is of the type OBJECT, not ARRAY"
)

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

# Runs the writer on a layout: its exit code and messages.
function(write_layout name text)
  file(WRITE "${SCRATCH}/${name}.json" "${text}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DLAYOUT=${SCRATCH}/${name}.json -DOUTPUT=${SCRATCH}/${name}.cpp -DFUNCTION=F
            -P ${SCRIPT}
    RESULT_VARIABLE result ERROR_VARIABLE messages OUTPUT_VARIABLE out)
  set(result ${result} PARENT_SCOPE)
  set(messages "${out}${messages}" PARENT_SCOPE)
endfunction()

set(failures 0)
write_layout(good "{${good_form}, \"Controls\": [${good_control}]}")
if(NOT result EQUAL 0 OR NOT EXISTS "${SCRATCH}/good.cpp")
  message(SEND_ERROR "a good layout was refused (${result}):\n${messages}")
  math(EXPR failures "${failures} + 1")
endif()

list(LENGTH cases length)
math(EXPR last "${length} - 1")
foreach(i RANGE 0 ${last} 3)
  math(EXPR j "${i} + 1")
  math(EXPR k "${i} + 2")
  list(GET cases ${i} name)
  list(GET cases ${j} text)
  list(GET cases ${k} expected)
  write_layout(${name} "${text}")
  string(REGEX REPLACE "[ \n]+" " " said "${messages}")
  if(result EQUAL 0 OR EXISTS "${SCRATCH}/${name}.cpp")
    message(SEND_ERROR "${name}: the layout was taken:\n${text}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT said MATCHES "${expected}")
    message(SEND_ERROR "${name}: refused, but the message does not say \"${expected}\":\n${messages}")
    math(EXPR failures "${failures} + 1")
  else()
    message(STATUS "${name}: refused")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
