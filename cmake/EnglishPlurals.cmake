# Fills the English plural forms of a text table made by lupdate
# (cmake -DTS=<file> -P EnglishPlurals.cmake). lupdate leaves the forms of a
# "%n" text empty, and lrelease drops a text without them, so "%n result(s)"
# would show as written. The English text says its plural with "(s)": the
# first form drops it ("1 result"), the second keeps the letter ("4 results").
file(READ "${TS}" table)
set(pattern "<source>[^<]*</source>\n *<translation type=\"unfinished\">\n *<numerusform></numerusform>\n *<numerusform></numerusform>")
string(REGEX MATCHALL "${pattern}" messages "${table}")
foreach(message IN LISTS messages)
  string(REGEX REPLACE "^<source>([^<]*)</source>.*" "\\1" text "${message}")
  string(REPLACE "(s)" "" one "${text}")
  string(REPLACE "(s)" "s" many "${text}")
  string(REGEX REPLACE "(\n *)<translation type=\"unfinished\">.*" "\\1" indent "${message}")
  string(REGEX MATCH "<source>[^<]*</source>\n *" head "${message}")
  string(REGEX MATCH "\n *<numerusform>" form_indent "${message}")
  string(REPLACE "<numerusform>" "" form_indent "${form_indent}")
  set(filled "${head}<translation>${form_indent}<numerusform>${one}</numerusform>${form_indent}<numerusform>${many}</numerusform>")
  string(REPLACE "${message}" "${filled}" table "${table}")
endforeach()
file(WRITE "${TS}" "${table}")
