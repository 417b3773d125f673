# Strict warnings for our own targets: ovo_target_warnings(<target>)
function(ovo_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
