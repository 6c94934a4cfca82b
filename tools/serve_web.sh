#!/bin/sh
# Serves a built web page with Debian's nginx and the page's site settings (dist/web/roadbrawl.conf):
# precompressed files, the right types and cache headers, as a deployment would send them.
#   tools/serve_web.sh PAGE_DIR PORT RUN_DIR
# RUN_DIR gets the generated nginx.conf, the pid file and access.log (one line per request: the path,
# status, bytes sent and the encoding sent). nginx runs in the foreground as one process; stop it
# with Ctrl+C or SIGTERM.
set -eu
[ "$#" -eq 3 ] || { echo "usage: tools/serve_web.sh PAGE_DIR PORT RUN_DIR" >&2; exit 2; }
repo="$(cd "$(dirname "$0")/.." && pwd)"
page="$(cd "$1" && pwd)"
port="$2"
mkdir -p "$3"
run="$(cd "$3" && pwd)"
[ -f "$page/index.html" ] || { echo "serve_web: no index.html in $page (tools/bootstrap.sh web-build makes it)" >&2; exit 1; }

cat >"$run/nginx.conf" <<CONF
include /etc/nginx/modules-enabled/*.conf;
daemon off;
master_process off;
worker_processes 1;
pid $run/nginx.pid;
events { worker_connections 64; }
http {
    log_format wire '\$request_uri \$status \$bytes_sent \$sent_http_content_encoding';
    access_log $run/access.log wire;
    client_body_temp_path $run/body;
    proxy_temp_path $run/proxy;
    fastcgi_temp_path $run/fastcgi;
    uwsgi_temp_path $run/uwsgi;
    scgi_temp_path $run/scgi;
    server {
        listen 127.0.0.1:$port;
        root $page;
        include $repo/dist/web/roadbrawl.conf;
    }
}
CONF
# The prefix is Debian's, where the modules that modules-enabled/ names are found.
exec nginx -e stderr -p /usr/share/nginx -c "$run/nginx.conf"
