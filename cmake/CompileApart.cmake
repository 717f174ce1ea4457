# Library files compiled on their own in the unity builds: their file-local
# names (helpers, constants, the one-window-of-a-kind accessor theWindow in
# an unnamed namespace) repeat those of another file of the same library. In
# one batch they would be redefinitions, or worse, overloads that quietly
# change which helper a call picks.
set(ZORV_COMPILE_APART
)
