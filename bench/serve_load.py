#!/usr/bin/env python3
"""How smmain serve answers its page under load: CLIENTS clients poll /api/state (as the page
does, every INTERVAL seconds) while RENDERERS clients ask for pictures back to back, for
SECONDS seconds; prints the state requests' median and 99th percentile.

Usage: serve_load.py PORT [CLIENTS=50] [RENDERERS=6] [SECONDS=20] [INTERVAL=0.1]
Only ever connects to 127.0.0.1; every loop ends by the time given and by a request count."""
import http.client
import re
import statistics
import sys
import threading
import time

HOST = '127.0.0.1'
MOST_REQUESTS_PER_CLIENT = 5000


def request(port, path, headers=None):
    connection = http.client.HTTPConnection(HOST, port, timeout=30)
    try:
        connection.request('GET', path, headers=headers or {})
        answer = connection.getresponse()
        answer.read()
        return answer.status
    finally:
        connection.close()


def main():
    port = int(sys.argv[1])
    clients = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    renderers = int(sys.argv[3]) if len(sys.argv) > 3 else 6
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 20
    interval = float(sys.argv[5]) if len(sys.argv) > 5 else 0.1
    page = http.client.HTTPConnection(HOST, port, timeout=30)
    page.request('GET', '/')
    token = re.search(r'name="session-token" content="([0-9a-f]+)"',
                      page.getresponse().read().decode()).group(1)
    page.close()

    end = time.monotonic() + seconds
    times, failures, pictures = [], [], [0]
    lock = threading.Lock()

    def poll():
        for _ in range(MOST_REQUESTS_PER_CLIENT):
            if time.monotonic() >= end:
                return
            start = time.monotonic()
            try:
                status = request(port, '/api/state')
            except OSError as e:
                status = str(e)
            took = time.monotonic() - start
            with lock:
                (times if status == 200 else failures).append(took if status == 200 else status)
            time.sleep(max(0.0, interval - took))

    def render():
        for n in range(MOST_REQUESTS_PER_CLIENT):
            if time.monotonic() >= end:
                return
            try:
                request(port, '/api/picture.png?dpi=192&revision=%d' % n,
                        {'X-Session-Token': token})
                with lock:
                    pictures[0] += 1
            except OSError:
                pass

    threads = [threading.Thread(target=poll) for _ in range(clients)]
    threads += [threading.Thread(target=render) for _ in range(renderers)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    times.sort()
    p99 = times[min(len(times) - 1, int(len(times) * 0.99))] if times else float('nan')
    kinds = {}
    for f in failures:
        kinds[f] = kinds.get(f, 0) + 1
    print('%d state requests: median %.1f ms, 99th percentile %.1f ms, slowest %.1f ms; '
          '%d failed %s; %d pictures drawn' %
          (len(times), statistics.median(times) * 1000 if times else float('nan'), p99 * 1000,
           times[-1] * 1000 if times else float('nan'), len(failures), kinds or '', pictures[0]))


if __name__ == '__main__':
    main()
