# The stop the shell tests check (sourced): a bad first number ends the
# program with status 106, and the report's first location line names
# main's line 38 (named) or gives the address alone (bare).
#
#   stop_is named|bare COMMAND...   runs COMMAND on the bad number; true when
#                                   the stop is so. $stop_said tells what came.
stop_said=""
stop_is() {
  local expected=$1 report status=0 line
  shift
  report=$(printf 'abc\r\n' | "$@") || status=$?
  line=$(printf '%s\n' "$report" | sed -n 3p | tr -d '\r')
  stop_said="status $status: [$line]"
  [ "$status" = 106 ] || return 1
  local address='  [$][0-9A-F]{8}'
  if [ "$expected" = named ]; then
    [[ $line =~ ^$address'  main,  line 38 of somma.cpp'$ ]]
  else
    [[ $line =~ ^$address$ ]]
  fi
}
