#!/usr/bin/env bash
# A print spooler (CUPS) of a test's own, all of it inside one folder: its
# configuration, spool, state, cache, logs and the Unix socket it listens on.
# It reads nothing of the system's CUPS configuration and writes nothing
# outside the folder, and it dies with the process that started it.
#
#   private_cupsd.sh run DIR &     runs it (as root only) in place of this
#                                  script, so that its process id is the one
#                                  the caller got (\$!) and it gets SIGTERM
#                                  when the caller ends. Exit 77 with the
#                                  reason on stderr when it cannot run here
#                                  (not root, no cupsd).
#   private_cupsd.sh ready DIR     waits until it answers: exit 0, or 77
#                                  with the reason when it did not start.
#   private_cupsd.sh queue DIR Q   adds raw queue Q, enabled and accepting,
#                                  whose device is the file DIR/Q.out: the
#                                  bytes of every job land there unchanged,
#                                  a PDF job's as well.
#   private_cupsd.sh stop DIR      stops it by its process id.
#
# Clients find it through CUPS_SERVER=DIR/cups.sock.
#
# A raw queue on a file: device writes nothing, because the spooler opens
# such a device only for a filter. The queue's PPD therefore maps the raw
# and plain formats, and PDF, through the pass-through filter gziptoany at
# cost 0.
set -u
cmd=${1:?usage: private_cupsd.sh run|ready|queue|stop DIR [QUEUE]}
dir=${2:?a folder}
export CUPS_SERVER="$dir/cups.sock"

case $cmd in
run)
  if [ "$(id -u)" -ne 0 ]; then
    echo "private cupsd: needs root (the scheduler runs as root)" >&2
    exit 77
  fi
  cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
  if [ ! -x "$cupsd" ] || ! command -v lpadmin >/dev/null || ! command -v lpstat >/dev/null ||
    [ ! -x /usr/lib/cups/filter/gziptoany ]; then
    echo "private cupsd: cupsd, lpadmin, lpstat or gziptoany missing (scripts/setup-packages test)" >&2
    exit 77
  fi
  mkdir -p "$dir"/{etc/ppd,spool,state,cache,tmp,log}
  chmod 1777 "$dir/tmp"
  cat >"$dir/etc/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
MaxLogSize 0
Browsing No
WebInterface No
DefaultAuthType None
# A report larger than this is refused part-way (the tests' write failure).
MaxRequestSize ${ZZ_CUPS_MAX_REQUEST:-1m}
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
StateDir $dir/state
CacheDir $dir/cache
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/state/printcap
FileDevice Yes
SystemGroup root
CONF
  echo $$ >"$dir/cupsd.pid"
  # setpriv: the scheduler gets SIGTERM when the caller ends, so that none
  # outlives a test that fails or is killed.
  exec setpriv --pdeathsig TERM "$cupsd" -f -c "$dir/etc/cupsd.conf" \
    -s "$dir/etc/cups-files.conf" </dev/null >>"$dir/log/stderr" 2>&1
  ;;
ready)
  # Ready in well under a second; lpstat -r exits 0 whether or not it runs.
  for _ in $(seq 250); do
    lpstat -r 2>/dev/null | grep -q "is running" && exit 0
    sleep 0.02
  done
  echo "private cupsd: did not start: $(cat "$dir/log/error_log" "$dir/log/stderr" 2>/dev/null | tail -3)" >&2
  exit 77
  ;;
queue)
  q=${3:?a queue name}
  cat >"$dir/etc/raw.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "RAWFILE.PPD"
*Manufacturer: "Test"
*Product: "(Raw file)"
*ModelName: "Raw file"
*ShortNickName: "Raw file"
*NickName: "Raw file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*cupsFilter: "text/plain 0 gziptoany"
*cupsFilter: "application/octet-stream 0 gziptoany"
*cupsFilter: "application/pdf 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
PPD
  : >"$dir/$q.out"
  chmod 666 "$dir/$q.out"
  lpadmin -p "$q" -E -v "file://$dir/$q.out" -P "$dir/etc/raw.ppd" 2>/dev/null
  ;;
stop)
  pid=$(cat "$dir/cupsd.pid" 2>/dev/null) || exit 0
  kill "$pid" 2>/dev/null || exit 0
  for _ in $(seq 250); do
    kill -0 "$pid" 2>/dev/null || exit 0
    sleep 0.02
  done
  kill -KILL "$pid" 2>/dev/null
  ;;
*)
  echo "usage: private_cupsd.sh run|ready|queue|stop DIR [QUEUE]" >&2
  exit 2
  ;;
esac
