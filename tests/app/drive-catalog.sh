#!/bin/sh
# Drives the program in an X server (run it under xvfb-run):
#   drive-catalog.sh APP_DIR DATABASE [SHOTS_DIR]
# Starts APP_DIR/Catalog on the local DATABASE, waits for the main window,
# closes the error boxes start-up shows (none when views exist), chooses
# "Файл" -> "Выход" and answers the close question "yes". Reports what it
# sees on standard output, one "name=value" line each. With SHOTS_DIR it
# first photographs the connection dialog (the program started without a
# connection line, then cancelled with Esc) and later the main window.
set -u
app="$1"
db="$2"
shots="${3:-}"
unset QT_QPA_PLATFORM

wait_window() { # NAME-REGEX SECONDS -> window id
    timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

if [ -n "$shots" ]; then
    "$app/Catalog" &
    pid=$!
    dialog=$(wait_window '^Подключение$' 60)
    sleep 1
    import -window "$dialog" "$shots/connection-dialog.png"
    xdotool windowfocus --sync "$dialog" key Escape
    wait "$pid"
fi

"$app/Catalog" ",$db,SYSDBA,qopvently" &
pid=$!
main=$(wait_window '^ВЕЛТ Каталог KQ' 60)
[ -n "$main" ] || { echo "main=none"; kill "$pid"; exit 1; }
sleep 1
# Error boxes of start-up ("Не доступно ни одного вида" without views).
while box=$(wait_window '^Ошибка$' 2) && [ -n "$box" ]; do
    echo "error-box=shown"
    xdotool windowfocus --sync "$box" key Return
    sleep 1
done
echo "title=$(xdotool getwindowname "$main")"

# "Файл" is the first entry of the menu bar; its last item is "Выход".
xdotool mousemove --window "$main" 20 10 click 1
sleep 1
xdotool key Up
if [ -n "$shots" ]; then
    # The open menu is a window of its own: take the screen where the
    # main window is.
    eval "$(xdotool getwindowgeometry --shell "$main")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/main-window.png"
fi
xdotool key Return
question=$(wait_window '^Подтверждение$' 20)
[ -n "$question" ] && echo "question=shown"
sleep 1
kill -0 "$pid" 2>/dev/null && echo "running=yes"
xdotool windowfocus --sync "$question" key Return
wait "$pid"
echo "exit=$?"
